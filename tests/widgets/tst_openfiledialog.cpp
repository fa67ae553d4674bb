#include "support/core/warnings.h"
#include "widgets/openfiledialog.h"

#include <functional>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Acts on the file dialog once its modal loop runs; closes it if the act did not.
void WhenDialogOpens(std::function<void(QFileDialog&)> act)
{
    QTimer::singleShot(0, qApp, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("no modal file dialog");
            return;
        }
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}
} // namespace

class OpenFileDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_state.isValid());
        KeepFileDialogStateIn(m_state.path());
    }
    void init()
    {
        FailOnUnexpectedWarnings();
        QTest::failOnWarning(QRegularExpression("no modal file dialog"));
    }

    void translatesTheFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the HTML filter")
            << "HTMLファイル (*.htm)|*.htm|" << QStringList{"HTMLファイル (*.htm) (*.htm)"};
        QTest::newRow("two types, two patterns")
            << "Pages|*.htm;*.html|Text|*.txt"
            << QStringList{"Pages (*.htm *.html)", "Text (*.txt)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void translatesTheFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(QtNameFilters(filter), expected);
    }

    void acceptsATypedNameOfAMissingFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QtOpenFileDialog open;
        open.CancelError = true;
        open.Flags = OpenFileDialog::HideReadOnly;
        open.Filter = "HTMLファイル (*.htm)|*.htm|";
        open.FilterIndex = 1;

        QString shownType;
        bool usesQtDialog = false;
        WhenDialogOpens([&](QFileDialog& dialog) {
            shownType = dialog.findChild<QComboBox*>("fileTypeCombo")->currentText();
            usesQtDialog = dialog.testOption(QFileDialog::DontUseNativeDialog);
            dialog.setDirectory(dir.path());
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            QTest::keyClicks(name, "missing.htm");
            QTest::keyClick(name, Qt::Key_Return);
        });
        QVERIFY(open.ShowOpen(nullptr));
        QCOMPARE(open.FileName, dir.filePath("missing.htm"));
        QCOMPARE(shownType, QString("HTMLファイル (*.htm)"));
        QVERIFY(usesQtDialog);
    }

    void cancelIsAnErrorOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("cancelError");
        QTest::newRow("CancelError set") << true;
        QTest::newRow("CancelError clear") << false;
    }
    void cancelIsAnErrorOnlyWhenAsked()
    {
        QFETCH(bool, cancelError);
        QtOpenFileDialog open;
        open.CancelError = cancelError;
        open.FileName = "/tmp/earlier.htm";
        WhenDialogOpens([](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
        QCOMPARE(open.ShowOpen(nullptr), !cancelError);
        QVERIFY(open.FileName.isEmpty());
        // What the dialog keeps lies in the folder it was given.
        QSettings kept(m_state.filePath("QtProject.conf"), QSettings::IniFormat);
        QVERIFY2(kept.childGroups().contains("FileDialog"), qPrintable(kept.fileName()));
    }

private:
    QTemporaryDir m_state;
};

QTEST_MAIN(OpenFileDialogTest)
#include "tst_openfiledialog.moc"
