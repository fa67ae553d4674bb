#include "support/app/whenmodal.h"
#include "support/core/warnings.h"
#include "widgets/savefiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

class tst_SaveFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void startsWhereOffered();
};

// The dialog opens in the offered folder with the offered name, never in the
// working folder, and Enter answers that path.
void tst_SaveFileDialog::startsWhereOffered()
{
    QTemporaryDir folder;
    const QString offered = QDir(folder.path()).filePath(QStringLiteral("報告書.pdf"));
    QString shownFolder;
    QString shownName;
    bool seen = false;
    WhenModal<QFileDialog>(
        [&](QFileDialog& dialog) {
            shownFolder = dialog.directory().absolutePath();
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name)
                return;
            shownName = name->text();
            QTest::keyClick(name, Qt::Key_Return);
        },
        &seen);
    QtSaveFileDialog dialog;
    const QString chosen = dialog.GetSaveFileName(nullptr, offered);
    QVERIFY(seen);
    QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
    QCOMPARE(shownName, QStringLiteral("報告書.pdf"));
    QCOMPARE(chosen, offered);
}

QTEST_MAIN(tst_SaveFileDialog)
#include "tst_savefiledialog.moc"
