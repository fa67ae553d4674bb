/*
 * Checks that a remembered refusal holds for one kind of request from one origin, meaning scheme,
 * host and port together. The data slot lists the questions, and the test puts each to a fresh
 * RefusalMemory that holds a single refusal.
 */
#include "core/browser/refusalmemory.h"
#include "support/core/warnings.h"

#include <QtTest>

class tst_RefusalMemory : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void bySiteAndKind_data();
    void bySiteAndKind();
};

void tst_RefusalMemory::bySiteAndKind_data()
{
    QTest::addColumn<QUrl>("asking");
    QTest::addColumn<int>("what");
    QTest::addColumn<bool>("refused");
    QTest::newRow("same origin") << QUrl("https://a.test/") << 1 << true;
    // Path, query and fragment are no part of the origin, so the refusal covers this page too.
    QTest::newRow("other page of the site") << QUrl("https://a.test/b?c#d") << 1 << true;
    QTest::newRow("other kind") << QUrl("https://a.test/") << 2 << false;
    QTest::newRow("other host") << QUrl("https://b.test/") << 1 << false;
    QTest::newRow("other port") << QUrl("https://a.test:8443/") << 1 << false;
    QTest::newRow("other scheme") << QUrl("http://a.test/") << 1 << false;
}

void tst_RefusalMemory::bySiteAndKind()
{
    QFETCH(QUrl, asking);
    QFETCH(int, what);
    QFETCH(bool, refused);
    RefusalMemory memory;
    // Asked before Remember, so a memory that refuses from the start fails here.
    QVERIFY(!memory.Refused(QUrl("https://a.test/"), 1));
    memory.Remember(QUrl("https://a.test/"), 1);
    QCOMPARE(memory.Refused(asking, what), refused);
}

QTEST_APPLESS_MAIN(tst_RefusalMemory)
#include "tst_refusalmemory.moc"
