/*
 * Drives EngineNotice::ShowIfDue with fixed engine versions and checks three things after each
 * call: the return value, the boxes captured by m_messages and the engine-notice.txt record in the
 * data folder. Each test and data row starts on a new temporary tree with one installed and one
 * build folder, so a record from an earlier test cannot silence the notice. The data folder itself
 * is left uncreated, which means ShowIfDue has to make it before it can write the record.
 */
#include "app/shell/enginenotice.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/warnings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The notice must name the third version, 108.0.5359.94, as the Chromium one; the second is not
// looked for in its text.
const EngineVersions kDebian12{QStringLiteral("6.4.2"), QStringLiteral("102.0.5005.177"),
                               QStringLiteral("108.0.5359.94")};
// Counts as current although its 144 is still behind the 156 of kChromium, so merely trailing
// Debian's chromium must not raise the notice.
const EngineVersions kBackports{QStringLiteral("6.10.2"), QStringLiteral("134.0.6998.208"),
                                QStringLiteral("144.0.7559.96")};
const QString kChromium = QStringLiteral("156.0.8078.159");
} // namespace

// Lets the struct travel through the test table's QVariant columns; the macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(EngineVersions)

class EngineNoticeTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("lib/tavrolin")));
        // The CMakeFiles folder is the only content that sets the build tree apart from the empty
        // installed folder.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("build/src/CMakeFiles")));
        // One test object serves all tests, so boxes left from an earlier one would upset the
        // counts.
        m_messages.messages.clear();
    }

    // Shown once, with the engine's versions and where a current one is;
    // the record in the data folder keeps it from coming again.
    void outdatedEngineIsNamedOnce()
    {
        QVERIFY(EngineNotice::ShowIfDue(m_messages, nullptr, kDebian12, kChromium, Data(),
                                        Installed()));
        QCOMPARE(m_messages.messages.size(), 1);
        const RecordingMessageBoxes::Message& notice = m_messages.messages.first();
        QCOMPARE(notice.title, QStringLiteral("Tavrolin"));
        QCOMPARE(notice.icon, MessageBoxes::Icon::Warning);
        for (const QString& part :
             {QStringLiteral("Qt WebEngine 6.4.2"),
              QStringLiteral("もうセキュリティ修正が届きません"),
              QStringLiteral("Chromium 108.0.5359.94"), kChromium, QStringLiteral("Debian 13"),
              QStringLiteral("trixie-backports")})
            QVERIFY2(notice.text.contains(part), qPrintable(part));
        QVERIFY(QFileInfo::exists(Data() + QStringLiteral("/engine-notice.txt")));

        QVERIFY(!EngineNotice::ShowIfDue(m_messages, nullptr, kDebian12, kChromium, Data(),
                                         Installed()));
        QCOMPARE(m_messages.messages.size(), 1);
    }

    void notShown_data()
    {
        QTest::addColumn<EngineVersions>("engine");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("installed");
        // Each row changes one condition of the case that does show the notice and keeps the other
        // two.
        QTest::newRow("current engine") << kBackports << kChromium << true;
        QTest::newRow("Debian's chromium unknown") << kDebian12 << QString() << true;
        QTest::newRow("run from its build folder") << kDebian12 << kChromium << false;
    }
    void notShown()
    {
        QFETCH(EngineVersions, engine);
        QFETCH(QString, current);
        QFETCH(bool, installed);
        QVERIFY(!EngineNotice::ShowIfDue(m_messages, nullptr, engine, current, Data(),
                                         installed ? Installed() : BuildTree()));
        QVERIFY(m_messages.messages.isEmpty());
        // A record written without a notice would keep a later, due one from ever showing.
        QVERIFY(!QFileInfo::exists(Data() + QStringLiteral("/engine-notice.txt")));
    }

    // A data folder that cannot keep the record still gets the notice.
    void unwritableDataFolderStillShows()
    {
        // A plain file in the place of a parent folder makes creating anything below it fail,
        // whatever the user's permissions.
        QFile blocker(m_dir->filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString data = blocker.fileName() + QStringLiteral("/data");
        QVERIFY(
            EngineNotice::ShowIfDue(m_messages, nullptr, kDebian12, kChromium, data, Installed()));
        QCOMPARE(m_messages.messages.size(), 1);
    }

private:
    QString Data() const { return m_dir->filePath(QStringLiteral("data/TAVROLIN/TAVROLIN")); }
    QString Installed() const { return m_dir->filePath(QStringLiteral("lib/tavrolin")); }
    QString BuildTree() const { return m_dir->filePath(QStringLiteral("build/src")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingMessageBoxes m_messages;
};

QTEST_MAIN(EngineNoticeTest)
#include "tst_enginenotice.moc"
