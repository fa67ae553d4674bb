#include "browser/findbar.h"
#include "support/warnings.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

class tst_FindBar : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void narrowWindowKeepsTheButtons();
};

// At 480 px the text box and the texts give way; the buttons are not cut.
void tst_FindBar::narrowWindowKeepsTheButtons()
{
    FindBar bar;
    bar.textBox()->setText(QStringLiteral("存在しない言葉"));
    bar.ShowResult(0, 0);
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
        QVERIFY2(button->geometry().right() < bar.width(), name);
    }
    QVERIFY(bar.textBox()->width() > 0);
}

QTEST_MAIN(tst_FindBar)
#include "tst_findbar.moc"
