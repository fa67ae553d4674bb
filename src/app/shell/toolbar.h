#pragma once

#include <QList>
#include <QObject>
#include <QString>

class FrameCommands;
class FrameToolBar;
class MDIForm1;
class Module1;
class WebView;
class frmBrowser;

// One button of the frame's toolbar; a separator has no key.
struct ToolBarButton
{
    const char* key;
    const char* tooltip;
    // Number of its picture in imlIcons, counted from 1; 0 for a separator.
    int picture;
    // What a click runs.
    void (FrameToolBar::*handler)();
};

// The frame's toolbar tbToolBar: fills it with the fifteen buttons and
// dispatches their clicks. Buttons that act on a web view act on the active
// document window's, and do nothing while no document window is open.
class FrameToolBar : public QObject
{
    Q_OBJECT

public:
    // The buttons, left to right, with their handlers.
    static const QList<ToolBarButton>& Buttons();

    FrameToolBar(Module1& module, MDIForm1& frame, FrameCommands& commands);

    // Runs the command of the button with `key` (exact, case-sensitive);
    // any other key, a separator's included, does nothing. Never reports an
    // error: a step that cannot be done is skipped.
    void tbToolBar_ButtonClick(const QString& key);

private:
    void Build();
    frmBrowser* ActiveForm() const;
    WebView* ActiveWebView() const;

    void NewDoc();
    void FileOpen();
    void URLOpen();
    void Back();
    void Forward();
    void Refresh();
    void Home();
    void Search();
    void Stop();
    void ArrC();
    void ArrH();
    void ArrV();

    Module1& m_module;
    MDIForm1& m_frame;
    FrameCommands& m_commands;
};
