#pragma once

#include <QObject>
#include <QString>

class QPrinter;
class QWidget;

// The web view of a document window: the operations and events the program
// uses, and nothing more. The engine adapter maps Qt WebEngine onto it; tests
// use a scripted fake.
class WebView : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~WebView() override = default;

    // The control itself, to be placed and sized by its document window.
    virtual QWidget* widget() = 0;

    // Takes any text: a web address, a file: address or a plain file path.
    virtual void Navigate(const QString& address) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void GoHome() = 0;
    virtual void GoSearch() = 0;
    virtual void Refresh() = 0;
    virtual void Stop() = 0;

    virtual QString LocationName() const = 0;
    virtual QString LocationURL() const = 0;
    virtual bool Busy() const = 0;

    virtual QString SelText() const = 0;
    // Writing an empty text removes the selection.
    virtual void SetSelText(const QString& text) = 0;
    // Selects the whole page.
    virtual void SelectAll() = 0;

    // How much of the page the user can see, as the frame tells it: a
    // covered page need not paint, a minimised one need not run.
    enum class Activity
    {
        Shown,
        Covered,
        Minimised
    };
    virtual void SetActivity(Activity activity) { Q_UNUSED(activity); }

    // Beyond the menus: find, zoom, print and leaving the page.
    // Looks for `text` in the page from the current match on; an empty text
    // ends the search. The answer comes as FindResult.
    virtual void FindText(const QString& text, bool backward, bool caseSensitive) = 0;
    // 1.0 is 100 %; kept for this view across its navigations.
    virtual qreal ZoomFactor() const = 0;
    virtual void SetZoomFactor(qreal factor) = 0;
    // Prints the page on `printer`; returns once it is printed, false when
    // it could not be.
    virtual bool Print(QPrinter& printer) = 0;
    // Why the last Print failed where the page, not the printer, was the
    // cause; empty otherwise.
    virtual QString PrintProblem() const { return QString(); }
    // Where the page shows a file of its own rather than a web page (a PDF
    // in the engine's viewer): saves that file as a download and returns
    // true; false for a web page.
    virtual bool SaveShownFile() { return false; }
    // True while a page is shown whose leave-page handler may ask the user.
    virtual bool CanAskToLeave() const = 0;
    // Runs the page's leave-page handler: WindowClosing follows when the page
    // may go, LeaveRefused when the user keeps it.
    virtual void RequestClose() = 0;

    // The view has no window yet (it loads ahead of one): what its page
    // asks of the user waits until a window shows it (false).
    virtual void SetWaitingForWindow(bool waiting) { Q_UNUSED(waiting); }

    // The window is closing: ends what the page asks of the user. False
    // while the page cannot go yet; CloseReady follows once it can.
    virtual bool PrepareToClose() { return true; }
    // The program is closing: with true the page's open dialogs end as
    // cancelled, and so does every later one, until false (the close did
    // not happen) shows them again.
    virtual void EndDialogs(bool end) { Q_UNUSED(end); }

signals:
    // The navigation always proceeds; there is no cancel.
    void BeforeNavigate(const QString& address);
    void FrameBeforeNavigate(const QString& address);
    // Once per completed top-level navigation.
    void NavigateComplete(const QString& address);
    // Set *processed to true to keep the engine from opening a window itself.
    void NewWindow(const QString& address, bool* processed);
    void FrameNewWindow(const QString& address, bool* processed);
    void DownloadBegin();
    void DownloadComplete();
    void ProgressChange(qint32 progress, qint32 progressMax);
    void StatusTextChange(const QString& text);
    // The page asked to close its window (script's window.close()), or may
    // go after RequestClose.
    void WindowClosing();
    // The user dropped files or links on the page, in this order.
    void Dropped(const QStringList& addresses);
    // The user chose to stay on the page after RequestClose.
    void LeaveRefused();
    // The page's leave-page question is about to be shown.
    void LeaveAsked();
    // The page did not answer RequestClose in time and was ended; its
    // window goes whatever else waits for it.
    void NotAnswering();
    // The current match (from 1) and the number of matches; 0 and 0 when
    // the text is not in the page.
    void FindResult(int active, int count);
    // Ctrl+wheel over the page: steps up (positive) or down.
    void ZoomWheel(int steps);
    // The engine put a new drawing widget in place of the page's old one,
    // which may have held the focus.
    void DrawingReplaced();
    // The page's menu asks for one of the window's commands, by its name.
    void PageCommandRequested(const QString& name);
    // The page's menu asks to open a link in a private window.
    void PrivateWindowRequested(const QString& address);

    // After PrepareToClose gave false: the page may go now.
    void CloseReady();

    // Raised and deliberately not handled by the document window.
    void TitleChange(const QString& text);
    void PropertyChange(const QString& property);
    void CommandStateChange(qint32 command, bool enable);
    void WindowActivate();
};
