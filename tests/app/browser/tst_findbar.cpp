/*
 * Shows real find bars and measures their child widgets, checking that buttons stay whole at 480
 * px and that the texts stay uncut and clear of each other at two window widths. The data function
 * supplies a width, an active match and a match count, and the test then lays out a bar for that
 * row, waits for its size and measures it. Children are looked up by object name, so renaming one
 * in the bar also means changing it here. Both tests build their own bar and share no state.
 */
#include "app/browser/findbar.h"
#include "app/platform/twips.h"
#include "core/browser/browserlayout.h"
#include "support/core/warnings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QtTest>

namespace {
// A caption as it shows, without its access key mark.
QString Shown(QString text)
{
    // The first alternative takes brackets and letter along with the mark, so "Case(&C)" becomes
    // "Case"; the second turns "&Case" into "Case".
    return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
}
} // namespace

class tst_FindBar : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and again before every data row.
    void init() { FailOnUnexpectedWarnings(); }
    void narrowWindowKeepsTheButtons();
    void everyTextWholeInTheDefaultWindow_data();
    void everyTextWholeInTheDefaultWindow();
};

// At 480 px the text box and the texts give way; the buttons are not cut.
void tst_FindBar::narrowWindowKeepsTheButtons()
{
    FindBar bar;
    bar.textBox()->setText(QStringLiteral("存在しない言葉"));
    // Zero of zero is the not-found case, so the result text takes up room while the buttons are
    // measured.
    bar.ShowResult(0, 0);
    // Checked before the resize: a minimum of 480 or more could keep the window wider, and the
    // failure prints the hint.
    QVERIFY2(bar.minimumSizeHint().width() < 480,
             qPrintable(QString::number(bar.minimumSizeHint().width())));
    bar.resize(480, bar.sizeHint().height());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.width(), 480);
    for (const char* name : {"findPrevious", "findNext", "findClose"}) {
        auto* button = bar.findChild<QToolButton*>(QLatin1String(name));
        QVERIFY(button);
        QVERIFY2(button->width() >= button->sizeHint().width(), name);
        // QRect::right() is the last pixel inside, left + width - 1. A button at 450 that is 30
        // wide gives 479, which still fits in 480.
        QVERIFY2(button->geometry().right() < bar.width(), name);
    }
    QVERIFY(bar.textBox()->width() > 0);
}

void tst_FindBar::everyTextWholeInTheDefaultWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("count");
    const int designed = Twips::ToPixels(BrowserGeometry::kClientWidth);
    QTest::newRow("designed window, not found") << designed << 0 << 0;
    QTest::newRow("designed window, many found") << designed << 999 << 1000;
    QTest::newRow("wide window, not found") << 1200 << 0 << 0;
    QTest::newRow("wide window, many found") << 1200 << 999 << 1000;
}

// Measured against each text's own width in its font.
void tst_FindBar::everyTextWholeInTheDefaultWindow()
{
    QFETCH(int, width);
    QFETCH(int, active);
    QFETCH(int, count);
    // Pins the width behind the "designed window" rows, so a change to the constant or the
    // conversion fails here.
    QCOMPARE(Twips::ToPixels(BrowserGeometry::kClientWidth), 486);
    FindBar bar;
    bar.textBox()->setText(QStringLiteral("東京"));
    bar.show();
    bar.FitTo(width);
    bar.resize(width, bar.sizeHint().height());
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The result arrives after the bar is on screen, so room has to be found for it in a bar
    // already laid out.
    bar.ShowResult(active, count);
    // The window system may apply a size late, so this keeps checking while events run.
    QTRY_COMPARE(bar.width(), width);

    const QRect inside = bar.rect();
    auto* label = bar.findChild<QLabel*>(QStringLiteral("findLabel"));
    auto* result = bar.findChild<QLabel*>(QStringLiteral("findResult"));
    QVERIFY(label && result);
    QVERIFY(!result->text().isEmpty());
    for (const QLabel* text : {label, result}) {
        // The contents rectangle leaves out frame and margins, so it is the room the letters
        // really have.
        QVERIFY2(text->contentsRect().width() >=
                     text->fontMetrics().horizontalAdvance(Shown(text->text())),
                 qPrintable(text->text()));
        QVERIFY2(inside.contains(text->geometry()), qPrintable(text->text()));
    }
    auto* box = bar.findChild<QCheckBox*>(QStringLiteral("findCase"));
    QVERIFY(box);
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    // A check box also draws its indicator, so its full width says too little; the style gives the
    // part left for the caption.
    const QRect boxText = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    QVERIFY2(boxText.width() >= box->fontMetrics().horizontalAdvance(Shown(box->text())),
             qPrintable(QString::number(boxText.width())));
    QVERIFY(inside.contains(box->geometry()));
    for (const char* name : {"findPrevious", "findNext", "findClose"}) {
        auto* button = bar.findChild<QToolButton*>(QLatin1String(name));
        QVERIFY(button);
        QVERIFY2(button->width() >= button->sizeHint().width(), name);
        QVERIFY2(inside.contains(button->geometry()), name);
    }
    // Nothing lies over anything else.
    const QList<QWidget*> parts{label,
                                bar.textBox(),
                                result,
                                box,
                                bar.findChild<QToolButton*>(QStringLiteral("findPrevious")),
                                bar.findChild<QToolButton*>(QStringLiteral("findNext")),
                                bar.findChild<QToolButton*>(QStringLiteral("findClose"))};
    // Starting j after i compares each pair once: seven parts make 21 pairs.
    for (int i = 0; i < parts.size(); ++i) {
        for (int j = i + 1; j < parts.size(); ++j)
            QVERIFY2(!parts[i]->geometry().intersects(parts[j]->geometry()),
                     qPrintable(parts[i]->objectName() + u' ' + parts[j]->objectName()));
    }
    // Even beside the longest result, the text box keeps room for about six average characters.
    QVERIFY(bar.textBox()->width() >= bar.textBox()->fontMetrics().averageCharWidth() * 6);
}

QTEST_MAIN(tst_FindBar)
#include "tst_findbar.moc"
