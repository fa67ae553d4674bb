/*
 * Checks what the address box offers while the user types. The first test calls the matching
 * function directly with hand-made lists of visited pages and favourites, to pin down order,
 * duplicates and the upper limit. The second types into a browser window with a stored history
 * behind it and follows an offer from keystroke to click to navigation.
 */
#include "app/browser/addresscompletion.h"
#include "app/browser/frmbrowser.h"
#include "app/platform/sqlitebrowsingdata.h"
#include "app/shell/mdiform1.h"
#include "support/app/framefixture.h"
#include "support/app/typing.h"
#include "support/core/warnings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

class AddressCompletionTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }

    void historyFirstThenFavourites()
    {
        QList<BrowsingData::Address> visited;
        // Gives v0, v1 and v2 with 3, 2 and 1 in the third field, so list order and falling order
        // agree.
        for (int i = 0; i < 3; ++i)
            visited.append({QStringLiteral("http://v%1.test/").arg(i), QString(), 3 - i, {}});
        // The first favourite repeats a visited address and must not be offered twice; the last
        // has "test" in neither address nor name and must drop out.
        const QList<AddressCompletion::Offer> favorites{
            {QStringLiteral("http://v1.test/"), QStringLiteral("重複"), true},
            {QStringLiteral("http://fav.test/"), QStringLiteral("お気に入りの test"), true},
            {QStringLiteral("http://other.example/"), QStringLiteral("別物"), true},
        };
        // Upper case on purpose: the addresses hold "test" in lower case and must match all the
        // same.
        const QList<AddressCompletion::Offer> offers =
            AddressCompletion::OffersFor(visited, favorites, QStringLiteral("TEST"));
        QStringList addresses;
        for (const AddressCompletion::Offer& offer : offers)
            addresses << offer.address;
        QCOMPARE(addresses, (QStringList{"http://v0.test/", "http://v1.test/", "http://v2.test/",
                                         "http://fav.test/"}));
        QVERIFY(offers.last().favorite);
        // At most eight.
        QList<BrowsingData::Address> many;
        for (int i = 0; i < 20; ++i)
            many.append({QStringLiteral("http://m%1.test/").arg(i), QString(), 1, {}});
        // All 20 visited addresses match, so the result is cut at the limit.
        QCOMPARE(AddressCompletion::OffersFor(many, favorites, QStringLiteral("test")).size(),
                 AddressCompletion::kShown);
    }

    // A favourite is offered by its name; a click opens it; the box's own
    // list gains nothing from the offers.
    void favouriteOfferedAndClicked()
    {
        // Declared first and so destroyed last: the database has to be gone before its directory
        // is removed, and the fixture that uses the database goes before both.
        QTemporaryDir dir;
        SqliteBrowsingData data(dir.filePath(SqliteBrowsingData::FileName()));
        FrameFixture fixture({}, QString::fromUtf8(FrameFixture::kApplicationDir), &data);
        frmBrowser* form = fixture.Open(QStringLiteral("http://start.test/"));
        QLineEdit* edit = form->cboAddress->lineEdit();
        edit->setFocus();
        // The window system may grant the focus a little later, so it is waited for before any key
        // is sent.
        QTRY_VERIFY(edit->hasFocus());
        // With everything selected, the first key replaces the address of the open page instead of
        // adding to it.
        edit->selectAll();
        TypeText(edit, QStringLiteral("alp"));
        AddressCompletion* completion = form->Completion();
        QTRY_VERIFY(completion->isShown());
        QCOMPARE(completion->offers().size(), 1);
        QCOMPARE(completion->offers()[0].address, QString::fromLatin1(FrameFixture::kFavorite));
        QCOMPARE(completion->list()->item(0)->text(),
                 QStringLiteral("☆ Alpha — http://alpha.test/"));
        // The offer must not complete the text in the box by itself.
        QCOMPARE(edit->text(), QStringLiteral("alp"));
        QCOMPARE(form->cboAddress->count(), 1);
        // Text set by the program offers nothing.
        completion->Hide();
        form->cboAddress->setEditText(QStringLiteral("alph"));
        QVERIFY(!completion->isShown());
        // Typed after "alph", this makes "alpha", which matches the favourite again, now through a
        // real key press.
        TypeText(edit, QStringLiteral("a"));
        QTRY_VERIFY(completion->isShown());
        QListWidget* list = completion->list();
        // An item view receives its mouse events on the viewport, and visualItemRect() is in
        // viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QVERIFY(!completion->isShown());
        QCOMPARE(FrameFixture::View(form)->navigations.last(),
                 QString::fromLatin1(FrameFixture::kFavorite));
        // Nothing matches: no list.
        edit->selectAll();
        TypeText(edit, QStringLiteral("zzz"));
        QVERIFY(!completion->isShown());
    }
};

QTEST_MAIN(AddressCompletionTest)
#include "tst_addresscompletion.moc"
