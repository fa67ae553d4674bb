// What Qt itself shows, through the real widgets, after the program's
// Japanese set-up; run under more than one system locale.
#include "app/browser/frmbrowser.h"
#include "app/platform/japaneseinterface.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"
#include "widgets/openfiledialog.h"

#include <functional>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// Drops separators and cuts each text at the first tab, where a shortcut may follow:
// "元に戻す(&U)\tCtrl+Z" becomes "元に戻す(&U)".
QStringList ActionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0);
    }
    return texts;
}

// The texts of the popup menu a right-click on `widget` opens; the menu may
// run a loop of its own or just pop up.
QStringList ContextMenuTexts(QWidget* widget)
{
    QStringList texts;
    // Can run more than once: after the menu has been closed there is no active popup, so a later
    // call leaves the collected texts alone.
    const auto take = [&texts] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            texts = ActionTexts(*menu);
            menu->close();
        }
    };
    // Queued before the event is sent, because a menu with its own loop keeps sendEvent from
    // returning until something inside that loop closes it.
    QTimer::singleShot(0, widget, take);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
    // Covers a menu that only pops up, after sendEvent has returned. If none appears within two
    // seconds the list comes back empty, and the callers' checks fail on it.
    if (!QTest::qWaitFor(
            [&] {
                take();
                return !texts.isEmpty();
            },
            2000))
        qWarning("no popup menu");
    return texts;
}

} // namespace

class JapaneseInterfaceTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void fileDialogIsJapanese()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir("写真"));
        // Types with long Japanese names.
        for (const char* name : {"ページ.htm", "記録.log", "まとめ.tar.gz", "表.ods"}) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Eight bytes, which the size column must later show as "8 バイト".
            file.write("12345678");
        }

        QStringList buttons;
        QStringList labels;
        QStringList clipped;
        QString size;
        QString date;
        QString folderType;
        bool seen = false;
        // ShowOpen blocks while the dialog is up, so the inspection has to be queued first and run
        // inside the dialog's loop. It only collects into the locals; the texts are checked after
        // the dialog has gone.
        QTimer::singleShot(0, qApp, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stays false when no modal file dialog was active, so the test can't pass on lists
            // that were never filled.
            seen = true;
            for (const QPushButton* button :
                 dialog->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
                buttons << button->text();
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                labels << label->text();
            // The size and date cells are in Japanese forms, and every
            // cell and column head fits its column (the view's own measure,
            // padding included).
            auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QAbstractItemModel* model = tree->model();
            // The model lists a folder in the background, hence the retry. Five rows are the four
            // files and the one folder.
            QTRY_COMPARE(model->rowCount(tree->rootIndex()), 5);
            // Lets events that are already queued run before the columns are measured.
            QApplication::processEvents();
            const QModelIndexList page =
                model->match(model->index(0, 0, tree->rootIndex()), Qt::DisplayRole,
                             QStringLiteral("ページ.htm"));
            // match stops at one hit by default, so this only asks whether the file was found.
            QCOMPARE(page.size(), 1);
            // If the folder is not found, value(0) gives an invalid index and the text ends up
            // empty, which fails the comparison below.
            folderType = model
                             ->match(model->index(0, 0, tree->rootIndex()), Qt::DisplayRole,
                                     QStringLiteral("写真"))
                             .value(0)
                             .siblingAtColumn(2)
                             .data()
                             .toString();
            size = page.first().siblingAtColumn(1).data().toString();
            date = page.first().siblingAtColumn(3).data().toString();
            const QHeaderView* header = tree->header();
            for (int column = 1; column < header->count(); ++column) {
                // The cast is needed because QTreeView makes sizeHintForColumn protected while its
                // base class has it public. The wider of head and cells counts: a head of 60 and
                // cells of 90 need a section of at least 90.
                const int needed =
                    qMax(header->sectionSizeHint(column),
                         static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(column));
                if (needed > header->sectionSize(column))
                    clipped << model->headerData(column, Qt::Horizontal).toString();
            }
            // Ends the dialog's loop, so that ShowOpen can return to the test.
            dialog->reject();
        });
        QtOpenFileDialog open;
        open.Filter = QStringLiteral("すべてのファイル|*|");
        open.FilterIndex = 1;
        // The full path leads the dialog to the temporary folder, whose five entries the lambda
        // waits for.
        open.FileName = dir.filePath("ページ.htm");
        // True is expected although the lambda rejects the dialog, so it does not mean that a file
        // was chosen.
        QVERIFY(open.ShowOpen(nullptr));
        QVERIFY(seen);
        QVERIFY2(buttons.contains("開く(&O)"), qPrintable(buttons.join(", ")));
        QVERIFY2(buttons.contains("キャンセル"), qPrintable(buttons.join(", ")));
        // Qt 6.11 gives the first and the last an access key of their own.
        for (const char* label :
             {"アドレス(\\(&L\\))?:", "ファイル名\\(&N\\):", "ファイルの種類(\\(&T\\))?:"})
            QVERIFY2(labels.indexOf(QRegularExpression(
                         QStringLiteral("^%1$").arg(QString::fromUtf8(label)))) >= 0,
                     qPrintable(labels.join(", ")));
        QCOMPARE(size, QString("8 バイト"));
        QCOMPARE(folderType, QString("フォルダ"));
        // The hour may have one digit: "2024/01/05 9:07" matches, while a month or day without its
        // leading zero does not.
        QVERIFY2(
            QRegularExpression("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$").match(date).hasMatch(),
            qPrintable(date));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(", ")));
    }

    void addressBoxMenuIsJapanese()
    {
        FrameFixture fixture;
        frmBrowser* form = fixture.Open(QStringLiteral("http://a.test/"));
        const QStringList texts = ContextMenuTexts(form->cboAddress->lineEdit());
        for (const char* text :
             {"元に戻す(&U)", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)", "すべてを選択"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join(", ")));
    }

    void documentWindowSystemMenuIsJapanese()
    {
        FrameFixture fixture;
        frmBrowser* form = fixture.Open(QStringLiteral("http://a.test/"));
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        QVERIFY(sub);
        // The system menu can be read without being opened, so no popup has to be caught here.
        const QStringList texts = ActionTexts(*sub->systemMenu());
        for (const char* text : {"元に戻す(&R)", "移動(&M)", "サイズ(&S)", "閉じる(&C)"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join(", ")));
    }
};

// Written out instead of QTEST_MAIN so that the Japanese set-up runs once the application exists
// and before a test makes a widget. A missing catalogue only warns here; the tests still run.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (!UseJapaneseInterface())
        qWarning("Qt's Japanese catalogue is missing (qt6-translations-l10n)");
    JapaneseInterfaceTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_japaneseinterface.moc"
