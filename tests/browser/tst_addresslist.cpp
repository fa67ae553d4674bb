#include "browser/addresslist.h"

#include <QtTest>

class AddressListTest : public QObject
{
    Q_OBJECT

private slots:
    void movesTheCurrentAddressToTheTop_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("after");
        const QString a = QStringLiteral("http://a.test/");
        const QString b = QStringLiteral("http://b.test/");
        const QString c = QStringLiteral("http://c.test/");
        QTest::newRow("empty list") << QStringList() << a << QStringList{a};
        QTest::newRow("new address goes first") << QStringList{a, b} << c << QStringList{c, a, b};
        QTest::newRow("entry 0 again stays alone") << QStringList{a, b} << a << QStringList{a, b};
        QTest::newRow("older entry moves up, once")
            << QStringList{a, b, c} << c << QStringList{c, a, b};
        QTest::newRow("case differs: two entries")
            << QStringList{QStringLiteral("http://a.test/Page")}
            << QStringLiteral("http://a.test/page")
            << QStringList{QStringLiteral("http://a.test/page"),
                           QStringLiteral("http://a.test/Page")};
        QTest::newRow("closing slash differs: both stay")
            << QStringList{QStringLiteral("http://a.test")} << a
            << QStringList{a, QStringLiteral("http://a.test")};
        QTest::newRow("blank differs")
            << QStringList{a + QLatin1Char(' ')} << a << QStringList{a, a + QLatin1Char(' ')};
        QTest::newRow("only the first duplicate is removed")
            << QStringList{b, a, a} << a << QStringList{a, b, a};
    }
    void movesTheCurrentAddressToTheTop()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, address);
        QFETCH(QStringList, after);
        QCOMPARE(AddressList::MoveToTop(before, address), after);
    }

    void findsOnlyExactEntries()
    {
        const QStringList entries{QStringLiteral("file:///a%20b.htm"),
                                  QStringLiteral("FILE:///a b.htm")};
        QCOMPARE(AddressList::FindExact(entries, QStringLiteral("file:///a b.htm")), -1);
        QCOMPARE(AddressList::FindExact(entries, QStringLiteral("FILE:///a b.htm")), 1);
    }

    void aFullListDropsItsOldestEntry()
    {
        QStringList entries;
        for (int i = 0; i < AddressList::kMaxEntries; ++i)
            entries.append(QString::number(i));
        const QStringList after = AddressList::MoveToTop(entries, QStringLiteral("new"));
        QCOMPARE(after.size(), AddressList::kMaxEntries);
        QCOMPARE(after.first(), QStringLiteral("new"));
        QCOMPARE(after.last(), QString::number(AddressList::kMaxEntries - 2));
        // Moving an entry that is already there keeps every other one.
        const QStringList moved = AddressList::MoveToTop(entries, QStringLiteral("5"));
        QCOMPARE(moved.size(), AddressList::kMaxEntries);
        QCOMPARE(moved.last(), QString::number(AddressList::kMaxEntries - 1));
    }
};

QTEST_APPLESS_MAIN(AddressListTest)
#include "tst_addresslist.moc"
