/*
 * Presses Enter on different texts in the address box and reads from the fake view where the
 * browser was sent. One test sets a custom search engine and runs through a table of words and
 * addresses; the other leaves the settings alone and expects the default engine. No page is
 * loaded, as the fake view just records the navigations.
 */
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "core/browser/searchengines.h"
#include "core/platform/settings.h"
#include "support/app/framefixture.h"
#include "support/app/typing.h"
#include "support/core/warnings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// Enter in the address box: text that is no address goes to the chosen
// search engine, an address goes where it points.
class AddressSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_fixture = std::make_unique<FrameFixture>();
    }
    // Qt Test calls this after a failed test as well, so the window is gone before the next init()
    // builds another.
    void cleanup() { m_fixture.reset(); }

    void enterInTheBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("navigated");
        const QString engine = QStringLiteral("http://127.0.0.1:9/find?q=");
        // The word is sent as percent-encoded UTF-8, three bytes for each of its two characters.
        QTest::newRow("one word") << "天気" << engine + "%E5%A4%A9%E6%B0%97";
        // The outer spaces are dropped and the inner one becomes %20, not a plus sign.
        QTest::newRow("two words")
            << " 東京 天気 " << engine + "%E6%9D%B1%E4%BA%AC%20%E5%A4%A9%E6%B0%97";
        // Has no dot and could be read as a scheme followed by a path, yet it must count as an
        // address and pass unchanged.
        QTest::newRow("host and port") << "localhost:8000"
                                       << "localhost:8000";
        QTest::newRow("domain") << "example.org"
                                << "example.org";
        QTest::newRow("ipv4") << "192.168.0.1"
                              << "192.168.0.1";
        QTest::newRow("file") << "file:///tmp/a.htm"
                              << "file:///tmp/a.htm";
        QTest::newRow("view-source") << "view-source:http://a.test/"
                                     << "view-source:http://a.test/";
    }
    void enterInTheBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, navigated);
        SettingsStore& store = m_fixture->settings().Store();
        // Selects the custom engine, so that the address written next is the one used. Both are
        // stored before the window opens.
        WriteSetting(store, SettingKeys::SearchEngine, QString::fromLatin1(SearchEngines::kCustom));
        // The encoded words take the place of %s, which gives the `engine` prefix of the data rows
        // followed by the query.
        WriteSetting(store, SettingKeys::SearchAddress,
                     QStringLiteral("http://127.0.0.1:9/find?q=%s"));
        frmBrowser* form = m_fixture->Open(QStringLiteral("http://start.test/"));
        FakeWebView* view = FrameFixture::View(form);
        QLineEdit* edit = form->cboAddress->lineEdit();
        edit->setFocus();
        edit->selectAll();
        TypeText(edit, typed);
        // The typed text stays as typed until the page answers.
        QCOMPARE(edit->text(), typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(view->navigations.last(), navigated);
        // last() alone would also pass if Enter had navigated twice.
        QCOMPARE(view->navigations.count(navigated), 1);
    }

    // Without a choice the build's engine searches.
    void defaultIsTheBuildsEngine()
    {
        frmBrowser* form = m_fixture->Open(QStringLiteral("http://start.test/"));
        form->cboAddress->setEditText(QStringLiteral("天気"));
        QTest::keyClick(form->cboAddress->lineEdit(), Qt::Key_Return);
        // The expected address is worked out from the build's own engine, so the test holds
        // whichever engine that is.
        QCOMPARE(FrameFixture::View(form)->navigations.last(),
                 SearchEngines::QueryFor(SearchEngines::BuildEngine(), QStringLiteral("天気")));
    }

private:
    // Held by pointer so that init() can build it after the warning check is in place and
    // cleanup() can destroy it between rows.
    std::unique_ptr<FrameFixture> m_fixture;
};

QTEST_MAIN(AddressSearchTest)
#include "tst_addresssearch.moc"
