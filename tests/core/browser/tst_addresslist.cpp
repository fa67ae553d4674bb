#include "core/browser/addresslist.h"
#include "support/core/warnings.h"

#include <QStringListModel>
#include <QtTest>

#include <functional>

using ModelEdit = std::function<void(QStringListModel&)>;
Q_DECLARE_METATYPE(ModelEdit)

class AddressListTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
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

    // The index answers as a search of the model's entries would, after any
    // kind of change the model reports.
    void indexFollowsItsModel_data()
    {
        QTest::addColumn<ModelEdit>("edit");
        const QString a = QStringLiteral("http://a.test/");
        const QString b = QStringLiteral("http://b.test/");
        QTest::newRow("insert at the front, then set its text") << ModelEdit([=](auto& m) {
            m.insertRows(0, 1);
            m.setData(m.index(0), b);
        });
        QTest::newRow("several rows inserted in the middle") << ModelEdit([=](auto& m) {
            m.insertRows(2, 3);
            m.setData(m.index(3), a);
        });
        QTest::newRow("remove the first and last") << ModelEdit([](auto& m) {
            m.removeRows(0, 1);
            m.removeRows(m.rowCount() - 1, 1);
        });
        QTest::newRow("remove a run") << ModelEdit([](auto& m) { m.removeRows(1, 3); });
        QTest::newRow("text changed in place")
            << ModelEdit([=](auto& m) { m.setData(m.index(4), a + QLatin1Char('x')); });
        QTest::newRow("whole list replaced") << ModelEdit([=](auto& m) {
            m.setStringList({b, a, b});
        });
        QTest::newRow("rows moved") << ModelEdit([](auto& m) { m.moveRows({}, 0, 2, {}, 5); });
        QTest::newRow("sorted") << ModelEdit([](auto& m) { m.sort(0, Qt::DescendingOrder); });
        QTest::newRow("emptied") << ModelEdit([](auto& m) { m.removeRows(0, m.rowCount()); });
    }
    void indexFollowsItsModel()
    {
        QFETCH(ModelEdit, edit);
        QStringList start;
        for (int i = 0; i < 8; ++i)
            start << QStringLiteral("http://%1.test/").arg(QChar(u'a' + i % 5));
        QStringListModel model(start);
        AddressList::Index index(&model);
        edit(model);
        edit(model);
        const QStringList now = model.stringList();
        QStringList probes = start + now;
        probes << QStringLiteral("http://never.test/") << QString();
        for (const QString& probe : probes)
            QCOMPARE(index.FindExact(probe), AddressList::FindExact(now, probe));
    }
};

QTEST_APPLESS_MAIN(AddressListTest)
#include "tst_addresslist.moc"
