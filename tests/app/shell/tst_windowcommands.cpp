// The frame's commands beyond its menus, on their keys: a private window,
// and the windows closed in this run opened again, newest first.
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "app/shell/windowcommands.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"

#include <memory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

class WindowCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_fixture = std::make_unique<FrameFixture>();
    }
    void cleanup() { m_fixture.reset(); }

    void closedWindowsComeBackNewestFirst()
    {
        const QString handedOver = QStringLiteral("http://handed.test/");
        QStringList addresses;
        for (int i = 0; i < WindowCommands::kClosedKept + 2; ++i) {
            const QString address = QStringLiteral("http://page%1.test/").arg(i);
            frmBrowser* form = m_fixture->Open(QStringLiteral("http://first.test/"));
            // The address the page went to, not the one it opened at.
            FrameFixture::View(form)->CompleteNavigation(address, QStringLiteral("Page"));
            addresses.append(address);
        }
        // A window that is still blank leaves nothing to reopen.
        m_fixture->module().StartPage.clear();
        m_fixture->Open(QStringLiteral("http://never.test/"));
        m_fixture->module().StartPage = QString::fromLatin1(FrameFixture::kStartPage);
        m_fixture->module().NextWindowUrl = handedOver;
        for (frmBrowser* form : m_fixture->Forms())
            QVERIFY(form->parentWidget()->close());
        QTRY_VERIFY(m_fixture->Forms().isEmpty());

        // With no window left the frame takes the key.
        const int made = int(m_fixture->views.made.size());
        for (int i = 0; i < WindowCommands::kClosedKept; ++i) {
            QTest::keyClick(&m_fixture->frame(), Qt::Key_T,
                            Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(m_fixture->Forms().size(), i + 1);
            QCOMPARE(m_fixture->views.made.last()->navigations,
                     QStringList{addresses.at(addresses.size() - 1 - i)});
        }
        QCOMPARE(m_fixture->module().NextWindowUrl, handedOver);
        // The two closed first were dropped.
        QTest::keyClick(&m_fixture->frame(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(int(m_fixture->views.made.size()), made + WindowCommands::kClosedKept);
        QCOMPARE(m_fixture->frame().PanelText(1),
                 QStringLiteral("開き直せるウィンドウはありません"));
    }

    void privateWindowIsMarkedAndKeepsItsPagesPrivate()
    {
        frmBrowser* normal = m_fixture->Open(QStringLiteral("http://normal.test/"));
        const QString handedOver = m_fixture->module().NextWindowUrl;
        QTest::keyClick(normal, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_fixture->Forms().size(), 2);
        frmBrowser* privateForm = m_fixture->Forms().last();
        QVERIFY(privateForm->IsPrivate());
        QVERIFY(!normal->IsPrivate());
        // At the start page, as a new window is, with a caption that says so
        // before and after its page has a title.
        QCOMPARE(FrameFixture::View(privateForm)->navigations,
                 QStringList{QString::fromLatin1(FrameFixture::kStartPage)});
        QCOMPARE(privateForm->windowTitle(), QStringLiteral("プライベートウィンドウ"));
        FrameFixture::View(privateForm)
            ->CompleteNavigation(QStringLiteral("http://secret.test/"), QStringLiteral("秘密"));
        QCOMPARE(privateForm->windowTitle(), QStringLiteral("秘密 (プライベート)"));
        QCOMPARE(privateForm->parentWidget()->windowTitle(), privateForm->windowTitle());

        // What its page opens is private too, and none of it becomes the
        // address a later normal window opens.
        QVERIFY(
            FrameFixture::View(privateForm)->RequestNewWindow(QStringLiteral("http://pop.test/")));
        QCOMPARE(m_fixture->Forms().size(), 3);
        QVERIFY(m_fixture->Forms().last()->IsPrivate());
        QCOMPARE(m_fixture->module().NextWindowUrl, handedOver);
        QVERIFY(FrameFixture::View(normal)->RequestNewWindow(QStringLiteral("http://link.test/")));
        QVERIFY(!m_fixture->Forms().last()->IsPrivate());

        // Closed, it is not offered again.
        for (frmBrowser* form : m_fixture->Forms()) {
            if (form->IsPrivate())
                QVERIFY(form->parentWidget()->close());
        }
        QTRY_COMPARE(m_fixture->Forms().size(), 2);
        QVERIFY(m_fixture->frame().WindowTools()->ClosedAddresses().isEmpty());
    }

private:
    std::unique_ptr<FrameFixture> m_fixture;
};

QTEST_MAIN(WindowCommandsTest)
#include "tst_windowcommands.moc"
