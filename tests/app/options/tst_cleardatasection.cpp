/*
 * Checks that the clear-data section deletes only the ticked kinds of data within the chosen span.
 * Before each test, `init` leaves one visit and one download from two days ago and one of each
 * from now in a real SQLite file, so that a span of an hour and one of a week give different
 * results. Visits and downloads are read back from that database. Cookies, cache and permissions
 * have no store here, so the fixture's `clearEngineData` hook records the requested kinds in
 * `m_cleared`. After a click the tests call `Flush` before they read.
 */
#include "app/options/cleardatasection.h"
#include "app/options/preferencesdialog.h"
#include "app/platform/sqlitebrowsingdata.h"
#include "app/shell/module1.h"
#include "engineapi/engine.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Visits and downloads of two days ago, written as an earlier run would.
void WriteOldEntries(const QString& path)
{
    // Two days lies outside the last hour and the last day but inside the last week, which is what
    // lets the span tests tell the rows apart.
    const qint64 old = QDateTime::currentDateTime().addDays(-2).toMSecsSinceEpoch();
    {
        // A named connection keeps this access apart from the connections of the class under test.
        // The inner block destroys the database handle and the query before the connection is
        // removed.
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        database.setDatabaseName(path);
        QVERIFY(database.open());
        QSqlQuery query(database);
        QVERIFY(query.exec(QStringLiteral("INSERT INTO addresses VALUES (100, 'http://old.test/',"
                                          " '昔', 1, %1)")
                               .arg(old)));
        QVERIFY(
            query.exec(QStringLiteral("INSERT INTO visits VALUES (100, 100, '昔', %1)").arg(old)));
        QVERIFY(
            query.exec(QStringLiteral("INSERT INTO downloads VALUES (100, 'old.zip',"
                                      " '/tmp/old.zip', 'http://old.test/old.zip', 1, 1, 1, %1)")
                           .arg(old)));
    }
    // Qt warns that the connection is still in use if a handle or query on it is alive at this
    // point.
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
}

// Turns an asynchronous read into a plain return value: it passes a callback, then runs the event
// loop until the callback has stored the rows. The member pointer picks the read, and T follows
// from it.
template <typename T>
QList<T> Read(SqliteBrowsingData& data,
              void (SqliteBrowsingData::*read)(QObject*, std::function<void(QList<T>)>))
{
    QList<T> rows;
    bool answered = false;
    QObject context;
    (data.*read)(&context, [&](QList<T> got) {
        rows = std::move(got);
        answered = true;
    });
    // After five seconds without an answer the result is an empty list, so the warning is what
    // separates a timeout from an empty table.
    if (!QTest::qWaitFor([&answered] { return answered; }, 5000))
        qWarning("no answer");
    return rows;
}

} // namespace

// Clearing removes what it says, of the time chosen, and nothing else.
class ClearDataSectionTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_dir = std::make_unique<QTemporaryDir>();
        m_data =
            std::make_unique<SqliteBrowsingData>(m_dir->filePath(SqliteBrowsingData::FileName()));
        // The old rows go in by raw SQL, so the tables must exist first; the test waits for Ready
        // before it opens the file a second time.
        QTRY_COMPARE(m_data->status(), BrowsingData::Status::Ready);
        WriteOldEntries(m_data->path());
        m_data->RecordVisit(QStringLiteral("http://new.test/"), QStringLiteral("新"),
                            BrowsingData::Recording::Normal);
        BrowsingData::Download download;
        download.name = QStringLiteral("new.zip");
        m_data->AddDownload(download, BrowsingData::Recording::Normal);
        m_data->Flush();
        // Built after the data because it receives a raw pointer to it.
        m_fixture = std::make_unique<FrameFixture>(FrameFixture::WebViews{},
                                                   QString::fromUtf8(FrameFixture::kApplicationDir),
                                                   m_data.get());
        m_fixture->clearEngineData = [this](int kinds) {
            m_cleared.append(kinds);
        };
        m_cleared.clear();
    }
    void cleanup()
    {
        // The fixture goes first, since it was handed a raw pointer to the data.
        m_fixture.reset();
        m_data.reset();
    }

    void spans()
    {
        // A fixed time makes the expected values exact; the current time would differ between the
        // two sides of a comparison.
        const QDateTime now(QDate(2027, 1, 4), QTime(12, 0));
        QCOMPARE(ClearDataSection::Since(ClearDataSection::kLastHour, now), now.addSecs(-3600));
        QCOMPARE(ClearDataSection::Since(ClearDataSection::kLastDay, now), now.addDays(-1));
        QCOMPARE(ClearDataSection::Since(ClearDataSection::kLastWeek, now), now.addDays(-7));
        // An invalid date stands for no lower limit.
        QVERIFY(!ClearDataSection::Since(ClearDataSection::kAllTime, now).isValid());
    }

    void onThePrivacyPage()
    {
        PreferencesDialog dialog(m_fixture->module());
        auto* section = dialog.findChild<ClearDataSection*>();
        QVERIFY(section);
        // The dialog opens on its first page, so finding the section on the privacy page below
        // does not depend on that page being shown.
        QCOMPARE(dialog.pages()->indexOf(dialog.pages()->currentWidget()), 0);
        bool onPrivacy = false;
        for (int i = 0; i < dialog.pages()->count(); ++i)
            onPrivacy =
                onPrivacy || (dialog.pages()->tabText(i) == QStringLiteral("プライバシー") &&
                              dialog.pages()->widget(i)->isAncestorOf(section));
        QVERIFY(onPrivacy);
    }

    void historyOfTheLastHourOnly()
    {
        ClearDataSection section(m_fixture->module(), nullptr);
        section.span()->setCurrentIndex(ClearDataSection::kLastHour);
        section.history()->setChecked(true);
        m_fixture->messages.answer = true;
        section.clearButton()->click();
        QCOMPARE(m_fixture->messages.messages.size(), 1);
        QVERIFY(m_fixture->messages.messages[0].text.contains(QStringLiteral("過去 1 時間")));
        m_data->Flush();
        const QList<BrowsingData::Visit> visits = Read(*m_data, &SqliteBrowsingData::ReadVisits);
        QCOMPARE(visits.size(), 1);
        // The visit of two days ago is left; the one recorded in `init` is gone.
        QCOMPARE(visits[0].address, QStringLiteral("http://old.test/"));
        QCOMPARE(Read(*m_data, &SqliteBrowsingData::ReadDownloads).size(), 2);
        QVERIFY(m_cleared.isEmpty());
        // Clearing history must also take the address out of the completions. These may catch up
        // later than the database, hence the retry.
        QTRY_VERIFY(m_data->Complete(QStringLiteral("new"), 8).isEmpty());
    }

    void everythingOfAllTime()
    {
        ClearDataSection section(m_fixture->module(), nullptr);
        section.span()->setCurrentIndex(ClearDataSection::kAllTime);
        for (QCheckBox* box : {section.history(), section.downloads(), section.cookies(),
                               section.cache(), section.permissions()})
            box->setChecked(true);
        // A No clears nothing.
        m_fixture->messages.answer = false;
        section.clearButton()->click();
        m_data->Flush();
        // Both visits are still there after the No, so the second click starts from the full data.
        QCOMPARE(Read(*m_data, &SqliteBrowsingData::ReadVisits).size(), 2);
        QVERIFY(m_cleared.isEmpty());
        m_fixture->messages.answer = true;
        section.clearButton()->click();
        m_data->Flush();
        QVERIFY(Read(*m_data, &SqliteBrowsingData::ReadVisits).isEmpty());
        QVERIFY(Read(*m_data, &SqliteBrowsingData::ReadDownloads).isEmpty());
        // One list entry means one call to the engine with the three kinds joined as flags, not
        // three calls.
        QCOMPARE(m_cleared, QList<int>{EngineData::CookiesAndSiteData | EngineData::Cache |
                                       EngineData::Permissions});
    }

    void downloadsAndCookiesOfAWeek()
    {
        ClearDataSection section(m_fixture->module(), nullptr);
        section.span()->setCurrentIndex(ClearDataSection::kLastWeek);
        section.history()->setChecked(false);
        section.downloads()->setChecked(true);
        section.cookies()->setChecked(true);
        m_fixture->messages.answer = true;
        section.clearButton()->click();
        m_data->Flush();
        QCOMPARE(Read(*m_data, &SqliteBrowsingData::ReadVisits).size(), 2);
        // Both downloads fall within seven days, the old one being two days old, while the
        // unticked history keeps its two visits.
        QVERIFY(Read(*m_data, &SqliteBrowsingData::ReadDownloads).isEmpty());
        QCOMPARE(m_cleared, QList<int>{EngineData::CookiesAndSiteData});
        // Nothing ticked: nothing to press.
        section.downloads()->setChecked(false);
        section.cookies()->setChecked(false);
        QVERIFY(!section.clearButton()->isEnabled());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SqliteBrowsingData> m_data;
    std::unique_ptr<FrameFixture> m_fixture;
    QList<int> m_cleared;
};

QTEST_MAIN(ClearDataSectionTest)
#include "tst_cleardatasection.moc"
