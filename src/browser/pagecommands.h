#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

class SharedState;
class QAction;
class QPrinter;
class WebView;
class frmBrowser;

// The document window's commands beyond its menus: address box by keyboard,
// find, zoom, print, favourites and view source. Each is an action with its
// shortcuts on the window; the page's right-click menu lists them.
class PageCommands : public QObject
{
    Q_OBJECT

public:
    PageCommands(SharedState& module, frmBrowser& form);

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

signals:
    // The program's own settings dialog, which the frame shows.
    void PreferencesAsked();

private:
    void Build();
    void FindAgain(bool backward);
    void SetZoom(double factor);
    // A message box: the print, or the PDF file it was to write, failed.
    void ReportPrintFailure(const QPrinter& printer);
    WebView* View() const;

    SharedState& m_module;
    frmBrowser& m_form;
    QList<QAction*> m_actions;
    // Clears the zoom from the status bar a moment after it changed.
    QTimer m_zoomShown;
    QString m_zoomText;
};
