#include "browser/addressrules.h"
#include "support/warnings.h"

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

    // A page opened from disk: the files it may load, on a real folder tree
    // so that links are followed.
    void localPageMayLoad_data()
    {
        QTest::addColumn<QString>("resource"); // under the tree, or an address
        QTest::addColumn<int>("use");
        QTest::addColumn<bool>("allowed");
        const int script = int(AddressRules::LocalUse::Script);
        const int shown = int(AddressRules::LocalUse::Shown);
        const int applied = int(AddressRules::LocalUse::Applied);
        QTest::newRow("picture beside it") << "page/pic.png" << shown << true;
        QTest::newRow("picture in its _files folder") << "page/page_files/pic.png" << shown << true;
        QTest::newRow("picture elsewhere") << "secret/key.txt" << shown << false;
        QTest::newRow("up and out") << "page/../secret/key.txt" << shown << false;
        QTest::newRow("link in its folder to elsewhere") << "page/link.txt" << shown << false;
        QTest::newRow("missing file") << "page/none.png" << shown << false;
        QTest::newRow("folder with the same start") << "page2/pic.png" << shown << false;
        QTest::newRow("read by script, beside it") << "page/pic.png" << script << false;
        QTest::newRow("style sheet elsewhere") << "secret/key.txt" << applied << true;
        // Whatever it read, it could send there.
        QTest::newRow("web resource read by script") << "http://a.test/x" << script << false;
        QTest::newRow("web picture") << "HTTPS://a.test/x.png" << shown << false;
        QTest::newRow("web socket") << "ws://a.test/s" << shown << false;
        QTest::newRow("data: picture") << "data:image/gif;base64,R0lG" << shown << true;
    }
    void localPageMayLoad()
    {
        QFETCH(QString, resource);
        QFETCH(int, use);
        QFETCH(bool, allowed);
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
        QCOMPARE(AddressRules::LocalPageMayLoad(page, target, AddressRules::LocalUse(use)),
                 allowed);
    }
};

QTEST_APPLESS_MAIN(AddressRulesTest)
#include "tst_addressrules.moc"
