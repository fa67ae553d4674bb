// The web view a document window gets before the engine is loaded: what is
// asked of it waits for the real view, which then stands in its place.
#include "app/browser/pendingwebview.h"
#include "support/app/fakewebview.h"
#include "support/core/warnings.h"

#include <QAccessible>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <QVBoxLayout>
#include <QWidget>

// FakeWebView stands in for the engine's view: it logs the calls that reach it in calls, and lets
// a test raise its signals by hand, so both directions can be checked without an engine.
class PendingWebViewTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }

    void callsWaitAndRunInOrder()
    {
        PendingWebView pending;
        pending.Navigate(QStringLiteral("https://example.org/"));
        pending.SetSelText(QStringLiteral("abc"));
        pending.SelectAll();
        pending.GoBack();
        pending.SetZoomFactor(1.5);
        pending.SetActivity(WebView::Activity::Minimised);
        // An empty page until the view comes, busy with its waiting load.
        QVERIFY(pending.Busy());
        // The waiting address is not reported as the current one, so a reader sees no location
        // until a view really has one.
        QCOMPARE(pending.LocationURL(), QString());
        QCOMPARE(pending.SelText(), QString());
        // Zoom is the exception among the reads here: the value set is given back at once, before
        // a view exists.
        QCOMPARE(pending.ZoomFactor(), 1.5);
        QVERIFY(!pending.CanAskToLeave());
        QVERIFY(pending.PrepareToClose());

        // Parented to pending, which lives on the stack, so the fake is deleted with it and needs
        // no delete of its own.
        auto* fake = new FakeWebView(&pending);
        pending.Attach(fake);
        QCOMPARE(pending.attached(), fake);
        // SetZoomFactor was the fifth call but arrives first, ahead of the load; the others keep
        // the order they were made in. The whole list is compared, so a call replayed twice would
        // fail too.
        QCOMPARE(fake->calls, QStringList({QStringLiteral("SetZoomFactor:1.5"),
                                           QStringLiteral("Navigate:https://example.org/"),
                                           QStringLiteral("SetSelText:abc"),
                                           QStringLiteral("SelectAll"), QStringLiteral("GoBack")}));
        QCOMPARE(fake->activity_, WebView::Activity::Minimised);
        // From now on every call and read is the view's.
        fake->setBusy(false);
        // Until now LocationURL was empty, so reading this address through pending shows that the
        // answer comes from the view and not from a kept value.
        fake->setUrl(QStringLiteral("https://example.org/"));
        QVERIFY(!pending.Busy());
        QCOMPARE(pending.LocationURL(), QStringLiteral("https://example.org/"));
        pending.Refresh();
        QCOMPARE(fake->calls.last(), QStringLiteral("Refresh"));
    }

    void stopDropsWaitingLoads()
    {
        PendingWebView pending;
        pending.Navigate(QStringLiteral("https://example.org/"));
        // With the load dropped there is nothing left to wait for, so Busy turns false even though
        // no view has come.
        pending.Stop();
        QVERIFY(!pending.Busy());
        auto* fake = new FakeWebView(&pending);
        pending.Attach(fake);
        QVERIFY(fake->navigations.isEmpty());
    }

    void eventsAreRaisedAsItsOwn()
    {
        PendingWebView pending;
        auto* fake = new FakeWebView(&pending);
        pending.Attach(fake);
        // The spies watch pending, not the fake, so they count only signals that were passed on.
        QSignalSpy completed(&pending, &WebView::NavigateComplete);
        QSignalSpy progress(&pending, &WebView::ProgressChange);
        fake->CompleteNavigation(QStringLiteral("https://example.org/a"), QStringLiteral("A"));
        emit fake->ProgressChange(5, 10);
        QCOMPARE(completed.size(), 1);
        QCOMPARE(completed.first().first().toString(), QStringLiteral("https://example.org/a"));
        QCOMPARE(progress.size(), 1);
        QCOMPARE(progress.first().at(0).toInt(), 5);
        // The handler's answer reaches the engine view.
        connect(&pending, &WebView::NewWindow, this,
                [](const QString&, bool* processed) { *processed = true; });
        // The handler writes through the bool pointer, so its answer must be back before the emit
        // returns; a queued relay would come too late.
        QVERIFY(fake->RequestNewWindow(QStringLiteral("https://example.org/b")));
    }

    void closeBeforeTheViewEndsAtOnce()
    {
        PendingWebView pending;
        QSignalSpy closing(&pending, &WebView::WindowClosing);
        pending.RequestClose();
        // wait() returns true only for a signal that arrives while it runs the event loop.
        // WindowClosing must therefore come after RequestClose has returned, not from inside it.
        QVERIFY(closing.wait());
        QSignalSpy found(&pending, &WebView::FindResult);
        pending.FindText(QStringLiteral("x"), false, false);
        QVERIFY(found.wait());
        QCOMPARE(found.first(), QVariantList({0, 0}));
    }

    void viewTakesThePlaceholdersPlaceAndFocus()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* pending = new PendingWebView(&window);
        // QPointer turns null when its widget is destroyed, which is what the checks at the end
        // rely on.
        QPointer<QWidget> placeholder = pending->widget();
        layout->addWidget(placeholder);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        placeholder->setFocus();
        QCOMPARE(window.focusWidget(), placeholder.data());
        // A screen reader names the empty page it lands on, and then the
        // view's page by its title.
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(placeholder);
        QCOMPARE(named->text(QAccessible::Name), QStringLiteral("ページ"));

        auto* fake = new FakeWebView(pending);
        QPointer<QWidget> control = fake->widget();
        pending->Attach(fake);
        // The control goes inside the placeholder instead of replacing it, so the window's layout
        // still holds the same widget.
        QCOMPARE(control->parentWidget(), placeholder.data());
        QVERIFY(control->isVisible());
        // The placeholder had the focus before Attach. The proxy sends later focus requests on to
        // the control, and the focus already held has to move there as well.
        QCOMPARE(placeholder->focusProxy(), control.data());
        QCOMPARE(window.focusWidget(), control.data());
        emit fake->TitleChange(QStringLiteral("Example"));
        QCOMPARE(named->text(QAccessible::Name), QStringLiteral("ページ: Example"));

        // The view and both controls go with it.
        QPointer<FakeWebView> view = fake;
        // The placeholder is a child of window through the layout, yet it must go now, while
        // window still lives. A destroyed QObject leaves its parent's child list, so window does
        // not delete pending again.
        delete pending;
        QVERIFY(!view);
        QVERIFY(!control);
        QVERIFY(!placeholder);
    }
};

QTEST_MAIN(PendingWebViewTest)
#include "tst_pendingwebview.moc"
