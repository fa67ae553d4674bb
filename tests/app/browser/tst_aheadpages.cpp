// Pages that load before their windows exist: their events wait, and come
// to the window that takes the page in the order they were raised, after
// the window's own first steps, as if the page had loaded in it.
#include "app/browser/aheadpages.h"
#include "app/browser/frmbrowser.h"
#include "app/browser/pendingwebview.h"
#include "app/shell/mdiform1.h"
#include "support/app/fakewebview.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"

#include <QComboBox>
#include <QPointer>
#include <QtTest>
#include <QWidget>

namespace {

const QString kAddress = QStringLiteral("http://ahead.test/");

// Writes every event a view raises into `log`, by name and arguments.
void LogEvents(WebView& view, QStringList& log)
{
    QObject::connect(&view, &WebView::BeforeNavigate,
                     [&log](const QString& a) { log << QStringLiteral("BeforeNavigate:") + a; });
    QObject::connect(&view, &WebView::DownloadBegin,
                     [&log] { log << QStringLiteral("DownloadBegin"); });
    QObject::connect(&view, &WebView::ProgressChange, [&log](qint32 progress, qint32 most) {
        log << QStringLiteral("ProgressChange:%1/%2").arg(progress).arg(most);
    });
    QObject::connect(&view, &WebView::StatusTextChange, [&log](const QString& text) {
        log << QStringLiteral("StatusTextChange:") + text;
    });
    QObject::connect(&view, &WebView::TitleChange,
                     [&log](const QString& text) { log << QStringLiteral("TitleChange:") + text; });
    QObject::connect(&view, &WebView::NavigateComplete,
                     [&log](const QString& a) { log << QStringLiteral("NavigateComplete:") + a; });
    QObject::connect(&view, &WebView::DownloadComplete,
                     [&log] { log << QStringLiteral("DownloadComplete"); });
    QObject::connect(&view, &WebView::NewWindow, [&log](const QString& a, bool* processed) {
        log << QStringLiteral("NewWindow:") + a;
        *processed = true;
    });
}

// What a page raises as it loads and completes.
void LoadPage(FakeWebView& view, const QString& address, const QString& title)
{
    view.setBusy(true);
    emit view.BeforeNavigate(address);
    emit view.DownloadBegin();
    emit view.ProgressChange(30, 100);
    emit view.StatusTextChange(QStringLiteral("読み込み中"));
    emit view.ProgressChange(100, 100);
    emit view.TitleChange(title);
    view.setBusy(false);
    view.CompleteNavigation(address, title);
    emit view.StatusTextChange(QString());
    emit view.DownloadComplete();
}

// What the user sees of a window change by change, from the moment it has
// opened: caption, address box and list, status bar panels and picture.
class WindowLog : public QObject
{
public:
    WindowLog(frmBrowser& form, MDIForm1& frame)
    {
        const auto state = [&form, &frame] {
            QStringList list;
            for (int i = 0; i < form.cboAddress->count(); ++i)
                list << form.cboAddress->itemText(i);
            return QStringLiteral("caption=%1 box=%2 list=%3 panel1=%4 panel2=%5")
                .arg(form.windowTitle(), form.cboAddress->currentText(), list.join(u','),
                     frame.PanelText(1), frame.PanelText(2));
        };
        entries << state();
        connect(&form, &QWidget::windowTitleChanged, this, [this, state] { entries << state(); });
        connect(form.cboAddress->model(), &QAbstractItemModel::rowsInserted, this,
                [this, state] { entries << state(); });
        connect(&form, &frmBrowser::PanelTextChanged, this, [this](int panel, const QString& text) {
            entries << QStringLiteral("panel %1: %2").arg(panel).arg(text);
        });
        connect(&form, &frmBrowser::PanelPictureChanged, this, [this](int panel, int picture) {
            entries << QStringLiteral("picture %1: %2").arg(panel).arg(picture);
        });
    }
    QStringList entries;
};

} // namespace

class AheadPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }

    void eventsWaitAndComeInOrder()
    {
        FakeWebViews views;
        AheadPages ahead(views.factory());
        ahead.Load(kAddress);
        QCOMPARE(views.made.size(), 1);
        FakeWebView* page = views.made.first();
        // Nothing is asked of the user before a window shows it.
        QCOMPARE(page->calls, QStringList({QStringLiteral("SetWaitingForWindow:1"),
                                           QStringLiteral("Navigate:") + kAddress}));
        LoadPage(*page, kAddress, QStringLiteral("Ahead"));
        bool processed = true;
        emit page->NewWindow(QStringLiteral("http://popup.test/"), &processed);

        QObject owner;
        const AheadPages::Taken taken = ahead.Take(kAddress, &owner);
        QCOMPARE(taken.view, page);
        QVERIFY(taken.events && taken.events->holding());
        QCOMPARE(page->parent(), &owner);
        FakeWebView target;
        QStringList log;
        LogEvents(target, log);
        taken.events->RaiseOn(target);
        // After the call that takes the page, as the engine's own would.
        QVERIFY(log.isEmpty());
        // What comes meanwhile goes after what was held.
        emit page->StatusTextChange(QStringLiteral("later"));
        QTRY_VERIFY(!taken.events->holding());
        const QStringList expected{
            QStringLiteral("BeforeNavigate:") + kAddress,
            QStringLiteral("DownloadBegin"),
            QStringLiteral("ProgressChange:30/100"),
            QStringLiteral("StatusTextChange:読み込み中"),
            QStringLiteral("ProgressChange:100/100"),
            QStringLiteral("TitleChange:Ahead"),
            QStringLiteral("NavigateComplete:") + kAddress,
            QStringLiteral("StatusTextChange:"),
            QStringLiteral("DownloadComplete"),
            QStringLiteral("NewWindow:http://popup.test/"),
            QStringLiteral("StatusTextChange:later"),
        };
        QCOMPARE(log, expected);
        // Live from now on, once each.
        emit page->ProgressChange(40, 100);
        QCOMPARE(log.size(), expected.size() + 1);
        QCOMPARE(log.last(), QStringLiteral("ProgressChange:40/100"));
    }

    void takesOnlyWhatLoadsItsAddress()
    {
        FakeWebViews views;
        AheadPages ahead(views.factory());
        ahead.Load(QString());
        QCOMPARE(views.made.size(), 0);
        for (int i = 0; i < AheadPages::kMostPages + 2; ++i)
            ahead.Load(QStringLiteral("http://page%1.test/").arg(i % 2));
        // The first windows only.
        QCOMPARE(views.made.size(), AheadPages::kMostPages);
        QObject owner;
        QCOMPARE(ahead.Take(QStringLiteral("http://other.test/"), &owner).view, nullptr);
        // One page for each window, the first first.
        QCOMPARE(ahead.Take(QStringLiteral("http://page1.test/"), &owner).view,
                 views.made.at(1).data());
        QCOMPARE(ahead.Take(QStringLiteral("http://page1.test/"), &owner).view,
                 views.made.at(3).data());
        QCOMPARE(ahead.Take(QStringLiteral("http://page1.test/"), &owner).view, nullptr);
        QCOMPARE(ahead.size(), 2);
        // What no window took is closed.
        ahead.Drop();
        QVERIFY(ahead.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(views.made.at(0).isNull());
        QVERIFY(views.made.at(2).isNull());
        QVERIFY(!views.made.at(1).isNull());
    }

    // A window's view takes the page that loads its first address, shown at
    // once, and runs the calls made before on it; it does not load it again.
    void windowViewTakesThePage()
    {
        FakeWebViews views;
        AheadPages ahead(views.factory());
        ahead.Load(kAddress);
        FakeWebView* page = views.made.first();
        LoadPage(*page, kAddress, QStringLiteral("Ahead"));
        page->calls.clear();
        const auto choose = [&](PendingWebView& view) {
            view.ChooseAtFirstLoad([&ahead, &views, &view](const QString& address) {
                AheadPages::Taken taken = ahead.Take(address, &view);
                if (!taken.view)
                    taken.view = views.factory()(&view);
                return taken;
            });
        };

        QWidget window;
        PendingWebView taking;
        choose(taking);
        taking.widget()->setParent(&window);
        window.show();
        taking.SetZoomFactor(1.5);
        taking.Navigate(kAddress);
        QCOMPARE(taking.attached(), page);
        QVERIFY(window.isAncestorOf(page->widget()));
        QVERIFY(page->widget()->isVisible());
        QCOMPARE(page->calls, QStringList({QStringLiteral("SetZoomFactor:1.5"),
                                           QStringLiteral("SetWaitingForWindow:0")}));
        QCOMPARE(taking.LocationURL(), kAddress);
        QVERIFY(!taking.Busy());
        QSignalSpy completed(&taking, &WebView::NavigateComplete);
        QTRY_COMPARE(completed.size(), 1);
        QCOMPARE(taking.widget()->accessibleName(),
                 page->widget()->parentWidget()->accessibleName());

        // Another address gets a view of its own, which loads it.
        PendingWebView other;
        choose(other);
        other.Navigate(QStringLiteral("http://other.test/"));
        QCOMPARE(views.made.size(), 2);
        QCOMPARE(other.attached(), views.made.at(1).data());
        QCOMPARE(views.made.at(1)->navigations, QStringList{QStringLiteral("http://other.test/")});
    }

    // A window that takes a page loaded before it shows the same changes in
    // the same order as one whose page loads after it has opened.
    void windowShowsWhatALiveLoadShows()
    {
        QStringList live;
        RunWindow(false, &live);
        QVERIFY2(live.size() > 4, qPrintable(live.join(u'\n')));
        QStringList taken;
        RunWindow(true, &taken);
        QCOMPARE(taken, live);
    }

private:
    // Opens a window at kAddress whose page loads before or after it opens;
    // `log` gets what it showed until the busy globe came to rest.
    static void RunWindow(bool loadedAhead, QStringList* log)
    {
        FakeWebViews pages;
        AheadPages ahead(pages.factory());
        FakeWebViews own;
        FrameFixture fixture([&](QObject* owner) -> WebView* {
            auto* view = new PendingWebView(owner);
            view->ChooseAtFirstLoad([&ahead, &own, view](const QString& address) {
                AheadPages::Taken taken = ahead.Take(address, view);
                if (!taken.view)
                    taken.view = own.factory()(view);
                return taken;
            });
            return view;
        });
        if (loadedAhead) {
            ahead.Load(kAddress);
            LoadPage(*pages.made.first(), kAddress, QStringLiteral("Ahead"));
        }
        frmBrowser* form = fixture.Open(kAddress);
        WindowLog shown(*form, fixture.frame());
        if (!loadedAhead)
            LoadPage(*own.made.first(), kAddress, QStringLiteral("Ahead"));
        QTRY_VERIFY(!form->timTimer->isActive());
        QCoreApplication::processEvents();
        *log = shown.entries;
    }
};

QTEST_MAIN(AheadPagesTest)
#include "tst_aheadpages.moc"
