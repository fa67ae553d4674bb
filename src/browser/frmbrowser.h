#pragma once

#include <QList>
#include <QWidget>

class Module1;
class WebView;
class QComboBox;
class QLabel;
class QMenu;
class QTimer;

// A document window: one web view under an address strip.
class frmBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit frmBrowser(Module1& module, QWidget* parent = nullptr);
    ~frmBrowser() override;

    void Form_Load();
    // The window's own menus; the frame shows them in place of its own
    // while this window is active.
    const QList<QMenu*>& Menus() const { return m_menus; }

    // Controls, by their designed names; other windows reach them by name.
    QWidget* picAddress = nullptr;
    QLabel* lblAddress = nullptr;
    QComboBox* cboAddress = nullptr;
    WebView* brwWebBrowser = nullptr;
    QTimer* timTimer = nullptr;

private:
    Module1& m_module;
    QList<QMenu*> m_menus;
};
