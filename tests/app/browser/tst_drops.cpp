/*
 * Covers drops at three levels. The functions that turn dropped data into addresses are called
 * directly, the address box gets made-up drag events, and a drop on the page is imitated by the
 * signal of the fake view. The box only takes the text and waits for Enter, whereas the page opens
 * what it is given at once.
 */
#include "app/browser/frmbrowser.h"
#include "app/shell/module1.h"
#include "core/browser/droppedaddresses.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QtTest>

namespace {
// The caller owns the result. A null text sets none at all, so a row can have links only, text
// only or neither. The tables hold pointers because QMimeData cannot be copied, and each test
// function takes its row's object into a unique_ptr.
QMimeData* Mime(const QList<QUrl>& urls, const QString& text = QString())
{
    auto* data = new QMimeData;
    if (!urls.isEmpty())
        data->setUrls(urls);
    if (!text.isNull())
        data->setText(text);
    return data;
}

// Sends the enter event first and the drop only if that was accepted, as in a real drag. False
// means that the target refused at either step.
bool DropOn(QWidget* target, const QMimeData& data)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}
} // namespace

class DropsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void addressesOfADrop_data()
    {
        QTest::addColumn<QMimeData*>("data");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("boxText");
        QTest::newRow("file") << Mime({QUrl::fromLocalFile("/tmp/a b.htm")})
                              << QStringList{"/tmp/a b.htm"} << "/tmp/a b.htm";
        QTest::newRow("files and a link")
            << Mime({QUrl::fromLocalFile("/tmp/a.htm"), QUrl("https://example.org/x?y#z")})
            << QStringList{"/tmp/a.htm", "https://example.org/x?y#z"} << "/tmp/a.htm";
        // The script link is left out of the addresses, so nothing would open it. As text for the
        // box it loses its scheme, and "javascript:alert(1)" becomes "alert(1)".
        QTest::newRow("script link")
            << Mime({QUrl("javascript:alert(1)"), QUrl("http://b.example/")})
            << QStringList{"http://b.example/"} << "alert(1)";
        // Plain text gives no addresses to open, only text for the box, and the line break inside
        // it is taken out so that the two parts join.
        QTest::newRow("text only")
            << Mime({}, "http://a.example/\r\npath") << QStringList{} << "http://a.example/path";
        QTest::newRow("nothing") << Mime({}) << QStringList{} << QString();
    }
    void addressesOfADrop()
    {
        QFETCH(QMimeData*, data);
        QFETCH(QStringList, addresses);
        QFETCH(QString, boxText);
        const std::unique_ptr<QMimeData> owned(data);
        QCOMPARE(DroppedAddresses(data), addresses);
        QCOMPARE(DroppedAddressText(data), boxText);
    }

    void copyOrLinkNeverMove()
    {
        // A source that is told its data was moved may delete the original. If moving is all it
        // offers, the drop is therefore ignored.
        QCOMPARE(CopyOrLinkAction(Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
        QCOMPARE(CopyOrLinkAction(Qt::LinkAction | Qt::MoveAction), Qt::LinkAction);
        QCOMPARE(CopyOrLinkAction(Qt::MoveAction), Qt::IgnoreAction);
    }

    void dropOnAddressBoxWaitsForEnter_data()
    {
        QTest::addColumn<QMimeData*>("data");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << Mime({}, "http://dropped.test/") << "http://dropped.test/";
        QTest::newRow("file") << Mime({QUrl::fromLocalFile("/tmp/d.htm")}) << "/tmp/d.htm";
        // Longer than an address can be: refused, the typed text stays.
        QTest::newRow("too long") << Mime({}, "http://x.test/" + QString(3 << 20, u'a'))
                                  << "typed.test";
    }
    void dropOnAddressBoxWaitsForEnter()
    {
        QFETCH(QMimeData*, data);
        QFETCH(QString, text);
        const std::unique_ptr<QMimeData> owned(data);
        FrameFixture fixture;
        frmBrowser* form = fixture.Open(QStringLiteral("http://first.test/"));
        FakeWebView* view = FrameFixture::View(form);
        // An address: text with a blank would go to the search engine.
        form->cboAddress->setEditText(QStringLiteral("typed.test"));
        // The row "too long" carries over three million characters (3 << 20 is 3,145,728) and
        // expects the typed text, so for it alone the drop has to be refused.
        QCOMPARE(DropOn(form->cboAddress->lineEdit(), *data), text != "typed.test");
        // Replaced, not inserted at the cursor, and not yet opened.
        QCOMPARE(form->cboAddress->currentText(), text);
        // Only the first address has been opened so far; the drop by itself must not navigate.
        QCOMPARE(view->navigations, QStringList{"http://first.test/"});
        QCOMPARE(fixture.Forms().size(), 1);
        QTest::keyClick(form->cboAddress->lineEdit(), Qt::Key_Return);
        // Enter opens what the box shows, which after the refused drop is still the typed text.
        QCOMPARE(view->navigations, (QStringList{"http://first.test/", text}));
    }

    void pageDropOpensFirstHereTheRestInNewWindows()
    {
        FrameFixture fixture;
        frmBrowser* form = fixture.Open(QStringLiteral("http://first.test/"));
        // The fake view sends the signal itself, so this tests what the window does with the
        // addresses and not how the page receives a drop.
        emit FrameFixture::View(form)->Dropped({"/tmp/a.htm", "/tmp/b.htm", "http://c.test/"});
        QCOMPARE(FrameFixture::View(form)->navigations,
                 (QStringList{"http://first.test/", "/tmp/a.htm"}));
        // The two further addresses get a window each, in the order of the drop, and "/tmp/a.htm"
        // is missing because it replaced the page in the first window.
        QCOMPARE(fixture.Opened(),
                 (QStringList{"http://first.test/", "/tmp/b.htm", "http://c.test/"}));
    }
};

QTEST_MAIN(DropsTest)
#include "tst_drops.moc"
