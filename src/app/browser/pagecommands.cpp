/*
 * Carries out the page commands of one document window, such as find, zoom, print and save. A
 * table gives each command its name, caption, keys and handler; Build turns the rows into actions,
 * which menus can fetch by name and whose keys work inside the window. Handlers act on the web
 * view directly, or send a signal where the answer lies outside this class, as with the address
 * box, the find bar and new windows. Messages for the status bar leave through StatusTextChanged,
 * and StatusShown reports back what is shown there.
 */
#include "app/browser/pagecommands.h"

#include "app/browser/findbar.h"
#include "app/favorites/addfavorite.h"
#include "app/favorites/frmurl.h"
#include "app/platform/sharedstate.h"
#include "core/browser/downloadname.h"
#include "core/browser/zoomsteps.h"
#include "core/buildinfo.h"
#include "engineapi/webview.h"
#include "widgets/messageboxes.h"
#include "widgets/savefiledialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QStandardPaths>

namespace {

// One row of the command table; a new command needs only a row and its handler.
struct CommandSpec
{
    // Becomes the action's object name, by which Action finds it, so it has to be unique: the
    // first match wins.
    const char* name;
    // Read as UTF-8, unlike the name and the keys, which are read as Latin-1 and must stay plain
    // ASCII. An "&" marks the access key.
    const char* caption;
    // Separated by ';'; the first is the one menus show.
    const char* shortcuts;
    void (PageCommands::*handler)();
};

// Only keys the designed menus leave free.
const CommandSpec kCommands[] = {
    {"PAGE_ADDRESS", "アドレス欄へ移動", "Ctrl+L;Alt+D;F6", &PageCommands::FocusAddress},
    // Beside the menus' Ctrl+R and Ctrl+T, as in other browsers.
    {"PAGE_BACK", "戻る", "Alt+Left", &PageCommands::GoBack},
    {"PAGE_FORWARD", "進む", "Alt+Right", &PageCommands::GoForward},
    {"PAGE_FIND", "ページ内を検索(&N)...", "Ctrl+F", &PageCommands::Find},
    {"PAGE_FIND_NEXT", "次を検索", "F3", &PageCommands::FindNext},
    {"PAGE_FIND_PREVIOUS", "前を検索", "Shift+F3", &PageCommands::FindPrevious},
    {"PAGE_ZOOM_IN", "拡大(&I)", "Ctrl++;Ctrl+=", &PageCommands::ZoomIn},
    {"PAGE_ZOOM_OUT", "縮小(&O)", "Ctrl+-", &PageCommands::ZoomOut},
    {"PAGE_ZOOM_RESET", "元の大きさ(&Z)", "Ctrl+0", &PageCommands::ZoomReset},
    {"PAGE_PRINT", "印刷(&P)...", "Ctrl+P", &PageCommands::Print},
    {"PAGE_SAVE_PDF", "PDFとして保存(&E)...", "", &PageCommands::SaveAsPdf},
    {"PAGE_FAVORITE", "お気に入りに追加(&D)...", "Ctrl+D", &PageCommands::AddToFavorites},
    {"PAGE_SOURCE", "ページのソースを表示(&S)", "", &PageCommands::ViewSource},
    // Its key (Ctrl+,) belongs to the frame, which answers with no window open.
    {"PAGE_PREFERENCES", "Tavrolin の設定(&G)...", "", &PageCommands::ShowPreferences},
};

// How long the zoom text stays in the status bar after the last zoom.
constexpr int kZoomShownMs = 2000;

} // namespace

// The form is the parent and so deletes this object; the find bar is held by reference and has to
// exist as long as commands can run.
PageCommands::PageCommands(SharedState& module, QWidget& form, WebView* view,
                           const FindBar& findBar)
    : QObject(&form), m_module(module), m_form(form), m_view(view), m_findBar(findBar)
{
    m_zoomShown.setSingleShot(true);
    m_zoomShown.setInterval(kZoomShownMs);
    // The empty text clears the zoom message. StatusShown stops the timer when another text has
    // taken its place.
    connect(&m_zoomShown, &QTimer::timeout, this, [this] { emit StatusTextChanged(QString()); });
    Build();
}

// Without this, a link's text shown one second after a zoom would be wiped a second later by the
// zoom's timeout. The zoom text itself is let through, as it must not stop its own timer.
void PageCommands::StatusShown(const QString& text)
{
    if (text != m_zoomText)
        m_zoomShown.stop();
}

// Makes one action per table row, owned by this object.
void PageCommands::Build()
{
    for (const CommandSpec& row : kCommands) {
        auto* action = new QAction(QString::fromUtf8(row.caption), this);
        action->setObjectName(QString::fromLatin1(row.name));
        QList<QKeySequence> keys;
        // "Ctrl++;Ctrl+=" gives two keys. An empty string gives none, because empty parts are
        // skipped, and such an action is reached through Action alone.
        const QStringList shortcuts =
            QString::fromLatin1(row.shortcuts).split(u';', Qt::SkipEmptyParts);
        for (const QString& shortcut : shortcuts)
            keys.append(QKeySequence(shortcut));
        if (!keys.isEmpty()) {
            action->setShortcuts(keys);
            // As the menus' shortcuts: the window holding the focus takes them.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // A shortcut works only once its action sits on a widget. Together with the context
            // above, the same key in two document windows reaches just the one with the focus.
            m_form.addAction(action);
        }
        connect(action, &QAction::triggered, this, row.handler);
        m_actions.append(action);
    }
}

// Gives null for a name that is not in the table; the comparison is case-sensitive.
QAction* PageCommands::Action(const QString& name) const
{
    for (QAction* action : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

WebView* PageCommands::View() const
{
    return m_view;
}

void PageCommands::FocusAddress()
{
    emit AddressFocusAsked();
}

void PageCommands::GoBack()
{
    if (WebView* view = View())
        view->GoBack();
}

void PageCommands::GoForward()
{
    if (WebView* view = View())
        view->GoForward();
}

void PageCommands::Find()
{
    emit FindBarAsked();
}

void PageCommands::FindNext()
{
    FindAgain(false);
}

void PageCommands::FindPrevious()
{
    FindAgain(true);
}

// With the bar hidden or its text empty there is nothing to repeat, so F3 opens the bar instead of
// searching.
void PageCommands::FindAgain(bool backward)
{
    if (!m_findBar.isVisible() || m_findBar.text().isEmpty()) {
        emit FindBarAsked();
        return;
    }
    if (WebView* view = View())
        view->FindText(m_findBar.text(), backward, m_findBar.caseSensitive());
}

void PageCommands::ZoomIn()
{
    Zoom(1);
}

void PageCommands::ZoomOut()
{
    Zoom(-1);
}

void PageCommands::ZoomReset()
{
    SetZoom(1.0);
}

// Starts from the view's present factor and takes one step of ZoomSteps per round: ZoomIn's 1 and
// ZoomOut's -1 each run the loop once.
void PageCommands::Zoom(int steps)
{
    WebView* view = View();
    if (!view)
        return;
    double factor = view->ZoomFactor();
    for (int i = 0; i < qAbs(steps); ++i)
        factor = ZoomSteps::Next(factor, steps);
    SetZoom(factor);
}

// All zoom commands end here, so the page and the status text change together.
void PageCommands::SetZoom(double factor)
{
    WebView* view = View();
    if (!view)
        return;
    view->SetZoomFactor(factor);
    // Stored before it is sent, since StatusShown compares the shown text with it. The timer
    // starts after that, and zooming again gives the new text its full two seconds.
    m_zoomText = QStringLiteral("ズーム: %1").arg(ZoomSteps::Percent(factor));
    emit StatusTextChanged(m_zoomText);
    m_zoomShown.start();
}

// Shows the preview and prints from it. The page is drawn anew for each request of the dialog, so
// a failure is reported only if the dialog was accepted: a failed preview that is then cancelled
// stays silent.
void PageCommands::Print()
{
    WebView* view = View();
    if (!view)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Qt's dialog offers the document name as a PDF file name beside the
    // working folder: the page's title must not choose the folder.
    printer.setDocName(DownloadName::Safe(view->LocationName()));
    QPrintPreviewDialog dialog(&printer, &m_form);
    dialog.setWindowTitle(QStringLiteral("印刷プレビュー"));
    // The dialog paints its preview through the same request; the last one
    // before it is accepted is the print itself.
    bool printed = true;
    // `printed` is a local taken by reference, which holds because exec returns only when the
    // dialog is done. Each request overwrites it, leaving the result of the last.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [view, &printed](QPrinter* target) { printed = view->Print(*target); });
    if (dialog.exec() == QDialog::Accepted && !printed)
        ReportPrintFailure(printer, view->PrintProblem());
}

void PageCommands::SaveAsPdf()
{
    WebView* view = View();
    SaveFileDialog* dialog = m_module.services().saveDialog;
    if (!view || !dialog)
        return;
    // A PDF the window shows is saved as it is, not printed again.
    if (view->SaveShownFile())
        return;
    // A title of blanks only counts as none and gives "ページ.pdf". The ending is added before Safe
    // runs, so the name is checked as a whole.
    const QString title = view->LocationName().trimmed();
    const QString name = DownloadName::Safe((title.isEmpty() ? QStringLiteral("ページ") : title) +
                                            QStringLiteral(".pdf"));
    const QString folder = DownloadName::StartFolder(
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), QDir::homePath());
    const QString path = dialog->GetSaveFileName(&m_form, QDir(folder).filePath(name));
    if (path.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Set explicitly, so that a path typed without ".pdf" is written as a PDF too.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(name);
    if (!view->Print(printer)) {
        ReportPrintFailure(printer, view->PrintProblem());
        return;
    }
    emit StatusTextChanged(
        QStringLiteral("PDF ファイルに保存しました: %1").arg(QDir::toNativeSeparators(path)));
}

// Picks the most exact text there is: the view's own reason, else the file that could not be
// written, else the printer. The file is named only for PDF output with a path, so a failure on a
// real printer gets the last text.
void PageCommands::ReportPrintFailure(const QPrinter& printer, const QString& problem)
{
    MessageBoxes* messages = m_module.services().messages;
    if (!messages)
        return;
    const QString file = printer.outputFileName();
    const QString text =
        !problem.isEmpty() ? problem
        : printer.outputFormat() == QPrinter::PdfFormat && !file.isEmpty()
            ? QStringLiteral(
                  "PDF ファイル「%1」を書き込めませんでした。\n"
                  "保存先のフォルダーに書き込めるか、空き容量があるかを確かめてください。")
                  .arg(QDir::toNativeSeparators(file))
            : QStringLiteral("印刷できませんでした。\nプリンターの状態を確かめてください。");
    messages->Show(&m_form, QString::fromLatin1(BuildInfo::kTitle), text,
                   MessageBoxes::Icon::Critical);
}

void PageCommands::AddToFavorites()
{
    WebView* view = View();
    if (!view)
        return;
    // An empty path means no favorite was made, and the status bar then stays as it is. The
    // message boxes are handed along, so nothing is reported from here.
    const QString path =
        AddFavorite(frmURL::FavoritesFolder(m_module.WindowsDir), m_module.services().messages,
                    &m_form, view->LocationName(), view->LocationURL());
    if (!path.isEmpty())
        emit StatusTextChanged(QStringLiteral("お気に入りに追加しました: %1").arg(path));
}

// The source opens in another window, leaving this page in place; a window without an address has
// nothing to show.
void PageCommands::ViewSource()
{
    WebView* view = View();
    if (!view || view->LocationURL().isEmpty())
        return;
    emit NewWindowAsked(QStringLiteral("view-source:") + view->LocationURL());
}

void PageCommands::ShowPreferences()
{
    emit PreferencesAsked();
}
