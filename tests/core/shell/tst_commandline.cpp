/*
 * Checks how the program reads its command line, in two stages that the tests keep apart. First
 * the argument list becomes an action, a list of addresses and an error text; then a single
 * address argument is turned into a file path or left for the web view. Both stages run from data
 * tables. The second works on a folder passed in as a parameter, so the process's current
 * directory plays no part.
 */
#include "core/shell/commandline.h"
#include "support/core/warnings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The data tables store their cells as QVariant, so the enum has to be known to the meta type
// system before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(CommandLine::Action)

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row, not once for the class.
    void init() { FailOnUnexpectedWarnings(); }
    void parses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("error");
        using A = CommandLine::Action;
        // No arguments at all is a valid start and not an error.
        QTest::newRow("nothing") << QStringList{} << A::Run << QStringList{} << QString();
        QTest::newRow("addresses in order")
            << QStringList{"b.htm", "https://example.org/", "a.htm"} << A::Run
            << QStringList{"b.htm", "https://example.org/", "a.htm"} << QString();
        QTest::newRow("--help") << QStringList{"--help"} << A::Help << QStringList{} << QString();
        QTest::newRow("-h") << QStringList{"-h"} << A::Help << QStringList{} << QString();
        QTest::newRow("--version")
            << QStringList{"--version"} << A::Version << QStringList{} << QString();
        QTest::newRow("-v") << QStringList{"-v"} << A::Version << QStringList{} << QString();
        // An unknown option turns the whole line into an error, even after a good address.
        QTest::newRow("unknown long")
            << QStringList{"a.htm", "--bogus"} << A::Error << QStringList{}
            << QStringLiteral("不明なオプションです: --bogus");
        QTest::newRow("unknown short") << QStringList{"-x"} << A::Error << QStringList{}
                                       << QStringLiteral("不明なオプションです: -x");
        // An engine switch given as an address is refused, not passed on.
        QTest::newRow("engine switch")
            << QStringList{"--single-process"} << A::Error << QStringList{}
            << QStringLiteral("不明なオプションです: --single-process");
        // The first "--" ends the options and is dropped itself; what follows is taken as
        // addresses, even "--help".
        QTest::newRow("after --") << QStringList{"--", "--help", "-x"} << A::Run
                                  << QStringList{"--help", "-x"} << QString();
        // An empty argument still counts: the result is a list with one empty string, not an empty
        // list.
        QTest::newRow("empty text") << QStringList{""} << A::Run << QStringList{""} << QString();
    }
    void parses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(QStringList, addresses);
        QFETCH(QString, error);
        // The first entry stands for the program name, as in argv, and must not turn up among the
        // addresses.
        const CommandLine line = ParseCommandLine(QStringList{"tavrolin"} + arguments);
        QCOMPARE(line.action, action);
        // The addresses are compared for Run alone, so the empty lists in the other rows are
        // placeholders.
        if (action == CommandLine::Action::Run)
            QCOMPARE(line.addresses, addresses);
        QCOMPARE(line.error, error);
    }

    void versionAndHelpTexts()
    {
        // Compared as a whole, so a new version number has to be entered here too.
        QCOMPARE(CommandLineVersion(), QStringLiteral("Tavrolin 1.0.1"));
        const QString help = CommandLineHelp();
        QVERIFY(help.startsWith(QStringLiteral("使い方: tavrolin")));
        for (const char* option : {"--help", "--version"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
    }

    void addressFromArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected"); // %1 is the working folder
        QTest::newRow("existing file") << "a.htm"
                                       << "%1/a.htm";
        QTest::newRow("existing file in a folder") << "sub/b c.htm"
                                                   << "%1/sub/b c.htm";
        QTest::newRow("./ missing file") << "./missing.htm"
                                         << "%1/missing.htm";
        // %2 is the parent of the working folder. No x.htm is created there: the leading "../"
        // alone makes it a path.
        QTest::newRow("../ file") << "../x.htm"
                                  << "%2/x.htm";
        QTest::newRow("absolute path") << "/no/such/page.htm"
                                       << "/no/such/page.htm";
        QTest::newRow("web address") << "https://example.org/a.htm"
                                     << "https://example.org/a.htm";
        QTest::newRow("file address") << "file:///tmp/a.htm"
                                      << "file:///tmp/a.htm";
        // Not a file here: the web view guesses a web address, as it does
        // for typed text.
        QTest::newRow("host name") << "example.org"
                                   << "example.org";
        QTest::newRow("host and path") << "example.org/a.htm"
                                       << "example.org/a.htm";
        // QUrl would read "localhost" as a scheme here, so the text has to come through unchanged.
        QTest::newRow("host and port") << "localhost:8080/a.htm"
                                       << "localhost:8080/a.htm";
        // Names that can only be files: a missing one is a missing file,
        // not a host to look up.
        QTest::newRow("missing page") << "nothing.htm"
                                      << "%1/nothing.htm";
        // The ending counts in either case, and the result keeps the case as given.
        QTest::newRow("missing document, upper case") << "Report.PDF"
                                                      << "%1/Report.PDF";
        // This has the same shape as "example.org/a.htm" above; the difference is that the test
        // creates a folder "sub" and no folder "example.org".
        QTest::newRow("missing file in a folder") << "sub/none"
                                                  << "%1/sub/none";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("no address") << "http://"
                                    << "http://";
    }
    void addressFromArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // One level below the temporary folder, so that "../" still ends inside it.
        const QString work = root.filePath("work");
        QVERIFY(QDir().mkpath(work + "/sub"));
        // Empty files will do, since the rows depend on the names existing and not on the content.
        for (const char* name : {"a.htm", "sub/b c.htm"}) {
            QFile file(work + '/' + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(AddressFromArgument(argument, work),
                 expected.replace("%1", work).replace("%2", QDir::cleanPath(root.path())));
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
