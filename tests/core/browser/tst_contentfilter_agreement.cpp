// The content filter against a reference engine (@ghostery/adblocker, run
// with node) over the system's lists and a corpus made from them
// (bench/adblock_corpus.py): the network decisions agree on at least 99.5 %
// of the requests. Every disagreement is printed; bench/ADBLOCK.md explains
// the known ones.
#include "core/browser/contentfilter.h"
#include "support/core/warnings.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Turns the type name in a request's third field into its FilterRule value. A name missing from
// the table counts as kOther, so a new type in the corpus is still compared and does not stop the
// run.
unsigned TypeNamed(const QString& name)
{
    using namespace FilterRule;
    static const QHash<QString, unsigned> kTypes = {
        {"script", kScript},       {"image", kImage}, {"stylesheet", kStylesheet},
        {"object", kObject},       {"xhr", kXhr},     {"subdocument", kSubdocument},
        {"ping", kPing},           {"media", kMedia}, {"font", kFont},
        {"websocket", kWebSocket}, {"other", kOther},
    };
    return kTypes.value(name, kOther);
}

// Runs a program to its end; its standard output, or a failure.
bool Run(const QString& program, const QStringList& arguments, QByteArray* output,
         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // The arguments go to the program as a list, with no shell between, so a path with blanks
    // arrives whole.
    process.start(program, arguments);
    // Waits for at most two minutes (120000 ms); a program that cannot be started fails here too.
    // The exit code matters because a script that stops halfway may already have printed usable
    // lines. On failure *output is left untouched.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    *output = process.readAllStandardOutput();
    return true;
}

} // namespace

class tst_ContentFilterAgreement : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void agreesWithTheReference();
};

void tst_ContentFilterAgreement::agreesWithTheReference()
{
    const QString reference = QStringLiteral(TAVROLIN_NPM_DIR "/node_modules/@ghostery/adblocker");
    // Looked up first, so that a missing package gives this message and not a module error from
    // node.
    QVERIFY2(QFile::exists(reference + QStringLiteral("/package.json")),
             "the reference engine is not installed: run tools/install-deps.sh");
    const QStringList lists = ContentFilter::SystemListPaths();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString corpus = dir.filePath(QStringLiteral("corpus.tsv"));
    QByteArray unused;
    // The script writes the corpus to the file named by its first argument, hence the ignored
    // output. It gets the same lists as both engines.
    QVERIFY(Run(
        QStringLiteral("python3"),
        QStringList{QStringLiteral(TAVROLIN_SOURCE_DIR "/bench/adblock_corpus.py"), corpus} + lists,
        &unused));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Node looks in NODE_PATH for modules it does not find near the script. Only this copy of the
    // environment changes.
    environment.insert(QStringLiteral("NODE_PATH"),
                       QStringLiteral(TAVROLIN_NPM_DIR "/node_modules"));
    QByteArray theirs;
    QVERIFY(
        Run(QStringLiteral("node"),
            QStringList{QStringLiteral(TAVROLIN_SOURCE_DIR "/tools/reference/decide.js"), corpus} +
                lists,
            &theirs, environment));

    PublicSuffix suffixes;
    QVERIFY(suffixes.Load(PublicSuffix::SystemListPath()));
    // The suffixes must be loaded before this move; afterwards the local object is not used again.
    ContentFilter filter(std::move(suffixes));
    for (const QString& path : lists) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        filter.AddList(file.readAll());
    }
    // Called once, after the last list and before the first Decide.
    filter.Finish();

    QFile file(corpus);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> requests = file.readAll().split('\n');
    const QList<QByteArray> answers = theirs.split('\n');
    int total = 0;
    int blocked = 0;
    int disagreements = 0;
    for (const QByteArray& line : requests) {
        // The newline at the end of the corpus leaves an empty last piece. It is skipped before
        // total moves on, because requests and answers are paired by position alone.
        if (line.isEmpty())
            continue;
        QVERIFY2(total < answers.size(), "the reference answered fewer requests");
        const QList<QByteArray> fields = line.split('\t');
        QCOMPARE(fields.size(), 3);
        const QByteArray answer = answers.at(total++);
        // An answer starts with '1' when the reference blocks; the text from its third character
        // on is printed as the rule.
        const bool theyBlock = answer.startsWith('1');
        const ContentFilter::Decision ours = filter.Decide(filter.MakeRequest(
            std::string_view(fields[0].constData(), static_cast<size_t>(fields[0].size())),
            std::string_view(fields[1].constData(), static_cast<size_t>(fields[1].size())),
            TypeNamed(QString::fromLatin1(fields[2]))));
        blocked += ours.blocked;
        if (ours.blocked == theyBlock)
            continue;
        ++disagreements;
        // The copy gives %s a text that ends in NUL; a decision without a rule prints as "-".
        const std::string rule = ours.rule.empty() ? std::string("-") : std::string(ours.rule);
        qInfo("disagree: %s on %s (%s): ours %d by %s, reference %d by %s", fields[0].constData(),
              fields[1].constData(), fields[2].constData(), ours.blocked, rule.c_str(), theyBlock,
              answer.mid(2).constData());
    }
    // A nearly empty corpus would agree without proving anything, and an empty one would divide by
    // zero below.
    QVERIFY2(total >= 10000, qPrintable(QString::number(total)));
    // With 10000 requests, 50 disagreements give exactly 99.5 and pass, while 51 give 99.49 and
    // fail.
    const double agreement = 100.0 * (total - disagreements) / total;
    qInfo("%d requests, %d blocked by ours, %d disagreements, %.2f %% agree", total, blocked,
          disagreements, agreement);
    QVERIFY2(agreement >= 99.5, qPrintable(QString::number(agreement)));
}

QTEST_APPLESS_MAIN(tst_ContentFilterAgreement)
#include "tst_contentfilter_agreement.moc"
