#include "support/core/warnings.h"
#include "widgets/messageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Answers the message box that is about to open, after recording what it shows.
class MessageBoxesTest : public QObject
{
    Q_OBJECT

private:
    Qt::TextFormat m_format = Qt::AutoText;
    QString m_text;

    void AnswerNextBox(QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, this, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            m_format = box->textFormat();
            m_text = box->text();
            box->button(button)->click();
        });
    }

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_format = Qt::AutoText;
        m_text.clear();
    }

    // Asked while its window is still being placed (the frame as it first
    // shows), the box ends up centred on where the window came to be.
    void staysCentredOnItsWindow()
    {
        QWidget frame;
        frame.setGeometry(100, 100, 400, 300);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QPoint offCentre(-1, -1);
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            frame.setGeometry(300, 200, 800, 600);
            QTest::qWait(200);
            offCentre = box->frameGeometry().center() - frame.frameGeometry().center();
            box->button(QMessageBox::No)->click();
        });
        QtMessageBoxes().Ask(&frame, QStringLiteral("Tavrolin"), QStringLiteral("?"));
        QVERIFY2(qAbs(offCentre.x()) <= 2 && qAbs(offCentre.y()) <= 2,
                 qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    }

    void showsMarkupAsPlainText()
    {
        const QString name = QStringLiteral("<b>report</b>.htm");
        AnswerNextBox(QMessageBox::Ok);
        QtMessageBoxes().Show(nullptr, QStringLiteral("Tavrolin"), name,
                              MessageBoxes::Icon::Information);
        QCOMPARE(m_format, Qt::PlainText);
        QCOMPARE(m_text, name);
    }

    void asksInPlainTextAndReturnsTheAnswer_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("expected");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }
    void asksInPlainTextAndReturnsTheAnswer()
    {
        QFETCH(int, button);
        QFETCH(bool, expected);
        AnswerNextBox(QMessageBox::StandardButton(button));
        const bool answer = QtMessageBoxes().Ask(nullptr, QStringLiteral("Tavrolin"),
                                                 QStringLiteral("<i>allow</i>?"));
        QCOMPARE(answer, expected);
        QCOMPARE(m_format, Qt::PlainText);
    }

    void enterTakesTheDefaultAnswer_data()
    {
        QTest::addColumn<MessageBoxes::Default>("byDefault");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no") << MessageBoxes::Default::No << false;
        QTest::newRow("yes") << MessageBoxes::Default::Yes << true;
    }
    void enterTakesTheDefaultAnswer()
    {
        QFETCH(MessageBoxes::Default, byDefault);
        QFETCH(bool, expected);
        QTimer::singleShot(0, this, [] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(QtMessageBoxes().Ask(nullptr, QStringLiteral("Tavrolin"), QStringLiteral("?"),
                                      byDefault),
                 expected);
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "tst_messageboxes.moc"
