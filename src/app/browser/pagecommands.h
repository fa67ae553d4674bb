#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

class FindBar;
class SharedState;
class QAction;
class QPrinter;
class QWidget;
class WebView;

// The document window's commands beyond its menus: address box by keyboard,
// find, zoom, print, favourites and view source. Each is an action with its
// shortcuts on the window; the page's right-click menu lists them. What the
// window itself does (its address box, its find bar, a new window, its
// status text) the commands ask for by signals.
class PageCommands : public QObject
{
    Q_OBJECT

public:
    // The commands of `form`, a document window with its web view (nullptr
    // when it has none) and its find bar.
    PageCommands(SharedState& module, QWidget& form, WebView* view, const FindBar& findBar);

    // In the order the page menu shows them.
    const QList<QAction*>& Actions() const { return m_actions; }
    QAction* Action(const QString& name) const;

    void FocusAddress();
    void GoBack();
    void GoForward();
    void Find();
    void FindNext();
    void FindPrevious();
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();
    // Zooms `steps` levels up or down.
    void Zoom(int steps);
    void Print();
    // Asks for a file name and writes the page there as a PDF file.
    void SaveAsPdf();
    void AddToFavorites();
    void ViewSource();
    void ShowPreferences();

    // The window showed `text` on the status bar: a text of the page
    // replaces the zoom, which is then not cleared.
    void StatusShown(const QString& text);

signals:
    // The focus into the address box, its text selected.
    void AddressFocusAsked();
    // The find bar, opened at the foot of the window.
    void FindBarAsked();
    // A new window for `address`, as the window opens its page's links.
    void NewWindowAsked(const QString& address);
    // A text for the status bar; empty clears it.
    void StatusTextChanged(const QString& text);
    // The program's own settings dialog, which the frame shows.
    void PreferencesAsked();

private:
    void Build();
    void FindAgain(bool backward);
    void SetZoom(double factor);
    // A message box: the print, or the PDF file it was to write, failed;
    // `problem` is the page's reason when it has one.
    void ReportPrintFailure(const QPrinter& printer, const QString& problem);
    WebView* View() const;

    SharedState& m_module;
    QWidget& m_form;
    WebView* const m_view;
    const FindBar& m_findBar;
    QList<QAction*> m_actions;
    // Clears the zoom from the status bar a moment after it changed.
    QTimer m_zoomShown;
    QString m_zoomText;
};
