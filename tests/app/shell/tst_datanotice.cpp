/*
 * Runs the frame inside the test over a SqliteBrowsingData, once on a garbage file and once on a
 * new one, and counts the messages recorded by the fixture. The database reports its status only
 * after a while, so each case waits for the status before it judges the messages.
 */
#include "app/platform/sqlitebrowsingdata.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The frame names a database it cannot use once, and runs on without it.
class DataNoticeTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }

    void unusableFileNamedOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(SqliteBrowsingData::FileName());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray garbage(8192, '\x17');
        file.write(garbage);
        file.close();
        SqliteBrowsingData data(path);
        // `data` is declared first and so outlives the fixture, which is given only its address.
        FrameFixture fixture({}, QString::fromUtf8(FrameFixture::kApplicationDir), &data);
        QTRY_COMPARE(data.status(), BrowsingData::Status::Corrupt);
        QTRY_COMPARE(fixture.messages.messages.size(), 1);
        const RecordingMessageBoxes::Message& message = fixture.messages.messages[0];
        QCOMPARE(message.parent.data(), &fixture.frame());
        QVERIFY(message.text.contains(QStringLiteral("壊れている")));
        QVERIFY(message.text.contains(QStringLiteral("そのまま残してあります")));
        // Browsing goes on; nothing is said again.
        fixture.Open(QStringLiteral("http://a.test/"));
        data.RecordVisit(QStringLiteral("http://a.test/"), QString(),
                         BrowsingData::Recording::Normal);
        // Asks for the notice outright after it has been shown; the count must stay at one.
        fixture.module().ShowDataNotice();
        QTest::qWait(50);
        QCOMPARE(fixture.messages.messages.size(), 1);
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), garbage);
    }

    void usableFileSaysNothing()
    {
        QTemporaryDir dir;
        SqliteBrowsingData data(dir.filePath(SqliteBrowsingData::FileName()));
        FrameFixture fixture({}, QString::fromUtf8(FrameFixture::kApplicationDir), &data);
        // Waiting for Ready first makes the following pause cover the time after the database has
        // opened, when a notice could come.
        QTRY_COMPARE(data.status(), BrowsingData::Status::Ready);
        QTest::qWait(50);
        QVERIFY(fixture.messages.messages.isEmpty());
    }
};

QTEST_MAIN(DataNoticeTest)
#include "tst_datanotice.moc"
