#include "core/browser/addressrules.h"
#include "support/core/warnings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Where a page may send a window: the engine's own pages never, local files
// only from local pages, and a new window never to data:, javascript: or about:.
class AddressRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void pageMayOpen_data()
    {
        QTest::addColumn<QUrl>("from");
        QTest::addColumn<QUrl>("target");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("windowAllowed");
        const QUrl web("http://a.test/page");
        const QUrl local = QUrl::fromLocalFile("/home/u/index.htm");
        QTest::newRow("web to web") << web << QUrl("https://b.test/") << true << true;
        // A new window is not the page's to fill: at about: it stands empty.
        QTest::newRow("web to blank") << web << QUrl("about:blank") << true << false;
        QTest::newRow("web to an iframe's own document")
            << web << QUrl("about:srcdoc") << true << false;
        QTest::newRow("web to file") << web << QUrl::fromLocalFile("/etc/passwd") << false << false;
        QTest::newRow("web to FILE in capitals")
            << web << QUrl("FILE:///etc/passwd") << false << false;
        QTest::newRow("web to view-source")
            << web << QUrl("view-source:http://a.test/") << false << false;
        QTest::newRow("web to chrome:") << web << QUrl("chrome://gpu") << false << false;
        QTest::newRow("web to devtools:") << web << QUrl("devtools://devtools/x") << false << false;
        QTest::newRow("web to an about: page") << web << QUrl("about:gpu") << false << false;
        QTest::newRow("web to qrc:") << web << QUrl("qrc:/artwork/x.svg") << false << false;
        QTest::newRow("blank window to file")
            << QUrl("about:blank") << QUrl::fromLocalFile("/etc/passwd") << false << false;
        QTest::newRow("local to local")
            << local << QUrl::fromLocalFile("/home/u/b.htm") << true << true;
        QTest::newRow("local to web") << local << web << true << true;
        QTest::newRow("local to chrome:") << local << QUrl("chrome://gpu") << false << false;
        // An iframe may show them; a new window may not.
        QTest::newRow("web to data:") << web << QUrl("data:text/html,<h1>x</h1>") << true << false;
        QTest::newRow("local to DATA: in capitals")
            << local << QUrl("DATA:text/html,<h1>x</h1>") << true << false;
        QTest::newRow("web to javascript:") << web << QUrl("javascript:alert(1)") << true << false;
        QTest::newRow("web to the engine's blocked address")
            << web << QUrl("about:blank#blocked") << true << false;
    }
    void pageMayOpen()
    {
        QFETCH(QUrl, from);
        QFETCH(QUrl, target);
        QFETCH(bool, allowed);
        QFETCH(bool, windowAllowed);
        QCOMPARE(AddressRules::PageMayOpen(from, target), allowed);
        QCOMPARE(AddressRules::PageMayOpenWindow(from, target), windowAllowed);
    }

    void scriptWindowMayOpen_data()
    {
        QTest::addColumn<QUrl>("from");
        QTest::addColumn<QUrl>("target");
        QTest::addColumn<bool>("allowed");
        const QUrl local = QUrl::fromLocalFile(QStringLiteral("/home/u/a.htm"));
        const QUrl web(QStringLiteral("http://a.test/?x=secret"));
        QTest::newRow("local to web") << local << web << false;
        QTest::newRow("local to HTTPS") << local << QUrl("HTTPS://a.test/") << false;
        QTest::newRow("local to ftp") << local << QUrl("ftp://a.test/") << false;
        QTest::newRow("local to local")
            << local << QUrl::fromLocalFile(QStringLiteral("/home/u/b.htm")) << true;
        QTest::newRow("web to web") << web << QUrl("https://b.test/") << true;
    }
    void scriptWindowMayOpen()
    {
        QFETCH(QUrl, from);
        QFETCH(QUrl, target);
        QFETCH(bool, allowed);
        QCOMPARE(AddressRules::ScriptWindowMayOpen(from, target), allowed);
    }

    // A page opened from disk: the files it may load, on a real folder tree
    // so that links are followed.
    void localPageLoad_data()
    {
        QTest::addColumn<QString>("resource"); // under the tree, or an address
        QTest::addColumn<int>("use");
        QTest::addColumn<int>("load");
        const int script = int(AddressRules::LocalUse::Script);
        const int shown = int(AddressRules::LocalUse::Shown);
        const int run = int(AddressRules::LocalUse::Run);
        const int styles = int(AddressRules::LocalUse::Styles);
        const int applied = int(AddressRules::LocalUse::Applied);
        const int refused = int(AddressRules::LocalLoad::Refused);
        const int own = int(AddressRules::LocalLoad::Own);
        const int foreign = int(AddressRules::LocalLoad::Foreign);
        QTest::newRow("picture beside it") << "page/pic.png" << shown << foreign;
        QTest::newRow("picture in its _files folder")
            << "page/page_files/pic.png" << shown << foreign;
        QTest::newRow("picture elsewhere") << "secret/key.txt" << shown << refused;
        QTest::newRow("up and out") << "page/../secret/key.txt" << shown << refused;
        QTest::newRow("link in its folder to elsewhere") << "page/link.txt" << shown << refused;
        QTest::newRow("missing file") << "page/none.png" << shown << refused;
        QTest::newRow("folder with the same start") << "page2/pic.png" << shown << refused;
        QTest::newRow("read by script, beside it") << "page/pic.png" << script << refused;
        QTest::newRow("style sheet beside it") << "page/pic.png" << styles << own;
        QTest::newRow("style sheet elsewhere") << "secret/key.txt" << styles << foreign;
        QTest::newRow("style sheet through a link") << "page/link.txt" << styles << foreign;
        QTest::newRow("script beside it") << "page/pic.png" << run << foreign;
        QTest::newRow("script elsewhere") << "secret/key.txt" << run << foreign;
        QTest::newRow("font elsewhere") << "secret/key.txt" << applied << own;
        // Whatever it read, it could send there.
        QTest::newRow("web resource read by script") << "http://a.test/x" << script << refused;
        QTest::newRow("web picture") << "HTTPS://a.test/x.png" << shown << refused;
        QTest::newRow("web script") << "https://a.test/x.js" << run << refused;
        QTest::newRow("web socket") << "ws://a.test/s" << shown << refused;
        QTest::newRow("data: picture") << "data:image/gif;base64,R0lG" << shown << own;
    }
    void localPageLoad()
    {
        QFETCH(QString, resource);
        QFETCH(int, use);
        QFETCH(int, load);
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        for (const char* file : {"page/index.htm", "page/pic.png", "page/page_files/pic.png",
                                 "secret/key.txt", "page2/pic.png"}) {
            const QString path = tree.filePath(QString::fromLatin1(file));
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(tree.filePath("secret/key.txt"), tree.filePath("page/link.txt")));
        const QUrl page = QUrl::fromLocalFile(tree.filePath("page/index.htm"));
        const QUrl target = resource.contains(u':')
                                ? QUrl(resource)
                                : QUrl::fromLocalFile(tree.path() + u'/' + resource);
        QCOMPARE(int(AddressRules::LocalPageLoad(page, target, AddressRules::LocalUse(use))), load);
        // A web page's loads are the engine's to judge.
        QCOMPARE(AddressRules::LocalPageLoad(QUrl(QStringLiteral("https://a.test/")), target,
                                             AddressRules::LocalUse(use)),
                 AddressRules::LocalLoad::Own);
    }
};

QTEST_APPLESS_MAIN(AddressRulesTest)
#include "tst_addressrules.moc"
