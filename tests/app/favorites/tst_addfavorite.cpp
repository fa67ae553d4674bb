/*
 * Follows a favourite from page title to file on disk: the title becomes a file name, the folder
 * text a path below the root, and the written shortcut is read back through ShortcutFile. The two
 * tests that call AddFavorite first register a callback with WhenModal, since the dialog it opens
 * has to be filled in and closed from inside that call. Each test starts with a new temporary
 * folder and a fresh message recorder.
 */
#include "app/favorites/addfavorite.h"
#include "core/favorites/shortcutfile.h"
#include "core/favorites/shortcutwriter.h"
#include "support/app/recordingmessageboxes.h"
#include "support/app/whenmodal.h"
#include "support/core/warnings.h"

#include <memory>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Adding a favourite: the file the favourites dialog reads, its name made
// safe, its folder, and never a silent overwrite.
class AddFavoriteTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        // init runs before each test and each data row, so replacing the folder here deletes the
        // previous one and no shortcut carries over.
        m_dir = std::make_unique<QTemporaryDir>();
        m_messages = RecordingMessageBoxes();
    }

    void safeFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Page"
                               << "Page";
        QTest::newRow("Japanese kept") << "ニュース - 今日"
                                       << "ニュース - 今日";
        // Nine reserved characters give nine underscores: each is replaced by itself, none is
        // dropped.
        QTest::newRow("reserved characters") << "a/b\\c:d*e?f\"g<h>i|j"
                                             << "a_b_c_d_e_f_g_h_i_j";
        QTest::newRow("control characters") << "a\tb\nc"
                                            << "a_b_c";
        QTest::newRow("dots and blanks at the ends") << " ..hidden. "
                                                     << "hidden";
        // A title of nothing but dots counts as no name and gets the same fallback as an empty
        // one.
        QTest::newRow("parent folder") << ".."
                                       << "無題";
        QTest::newRow("empty") << ""
                               << "無題";
        // 200 characters are cut to 80. Each takes three bytes in UTF-8, so with ".url" the name
        // needs 244 bytes, below the 255 that common Linux file systems allow.
        QTest::newRow("long title cut") << QString(200, u'あ') << QString(80, u'あ');
    }
    void safeFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(ShortcutWriter::SafeFileName(title), name);
    }

    void pathStaysInsideTheFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("relative");
        QTest::newRow("root") << ""
                              << "x.url";
        QTest::newRow("subfolder") << "News/Local"
                                   << "News/Local/x.url";
        QTest::newRow("backslashes") << "News\\Local"
                                     << "News/Local/x.url";
        // Each ".." becomes a folder with the fallback name and not a step upwards, so two of them
        // give two such folders before etc.
        QTest::newRow("climbing out") << "../../etc"
                                      << "無題/無題/etc/x.url";
        // The leading slash is dropped, so "/etc" under the root "/f" ends as /f/etc/x.url.
        QTest::newRow("absolute") << "/etc"
                                  << "etc/x.url";
    }
    void pathStaysInsideTheFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, relative);
        QCOMPARE(ShortcutWriter::ShortcutPath(QStringLiteral("/f"), folder, QStringLiteral("x")),
                 QStringLiteral("/f/") + relative);
    }

    void writesWhatTheReaderReads()
    {
        // Neither new nor sub exists yet, so Write has to create the folders too.
        const QString path = m_dir->filePath(QStringLiteral("new/sub/ページ.url"));
        const QString address = QStringLiteral("http://a.test/検索?q=1&r=2");
        QString error;
        QVERIFY(ShortcutWriter::Write(path, address, &error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes are compared exactly: CRLF line ends, and the address as plain UTF-8 without
        // percent-encoding.
        QCOMPARE(file.readAll(), "[InternetShortcut]\r\nURL=" + address.toUtf8() + "\r\n");
        QCOMPARE(ShortcutFile::ReadUrl(path), std::optional<QString>(address));
    }

    void asksNameAndFolderAndMakesTheFolder()
    {
        QVERIFY(QDir().mkpath(root() + QStringLiteral("/News")));
        QStringList listed;
        WhenModal<AddFavoriteDialog>([&](AddFavoriteDialog& dialog) {
            // The title passed in below is "A/B"; the dialog already offers it in its cleaned
            // form.
            QCOMPARE(dialog.nameBox->text(), QStringLiteral("A_B"));
            QCOMPARE(dialog.addressBox->text(), QStringLiteral("http://a.test/"));
            QVERIFY(dialog.addressBox->isReadOnly());
            // Room for a title, not a stub of a box.
            QVERIFY(dialog.nameBox->width() >= dialog.fontMetrics().horizontalAdvance(
                                                   QStringLiteral("ニュース - 今日の出来事 (1)")));
            QCOMPARE(QAccessible::queryAccessibleInterface(dialog.folderBox->lineEdit())
                         ->text(QAccessible::Name),
                     QStringLiteral("作成先"));
            for (int i = 0; i < dialog.folderBox->count(); ++i)
                listed.append(dialog.folderBox->itemData(i).toString());
            dialog.nameBox->setText(QStringLiteral("Mine"));
            // The folder is typed as text and not picked from the list, so the edit text must
            // decide where the file goes.
            dialog.folderBox->setEditText(QStringLiteral("News"));
            dialog.addButton->click();
        });
        const QString path = AddFavorite(root(), &m_messages, nullptr, QStringLiteral("A/B"),
                                         QStringLiteral("http://a.test/"));
        // The entries hold paths relative to the root, so the root itself is the empty string.
        QCOMPARE(listed, QStringList({QString(), QStringLiteral("News")}));
        QCOMPARE(path, root() + QStringLiteral("/News/Mine.url"));
        QCOMPARE(ShortcutFile::ReadUrl(path), std::optional<QString>("http://a.test/"));
    }

    void neverOverwritesWithoutAsking_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("user says no") << false;
        QTest::newRow("user says yes") << true;
    }
    void neverOverwritesWithoutAsking()
    {
        QFETCH(bool, replace);
        const QString path = m_dir->filePath(QStringLiteral("Favorites/Page.url"));
        QVERIFY(ShortcutWriter::Write(path, QStringLiteral("http://old.test/"), nullptr));
        m_messages.answer = replace;
        int dialogs = 0;
        // Used for both rounds: the counter makes the first dialog press Add and a later one give
        // up, which ends the loop after a No.
        const auto accept = [&](AddFavoriteDialog& dialog) {
            ++dialogs;
            // A second round after No: the user gives up.
            if (dialogs == 1)
                dialog.addButton->click();
            else
                dialog.reject();
        };
        WhenModal<AddFavoriteDialog>(accept);
        if (!replace) {
            // Asked again once the user said no.
            QTimer::singleShot(0, this, [accept] { WhenModal<AddFavoriteDialog>(accept); });
        }
        const QString written = AddFavorite(root(), &m_messages, nullptr, QStringLiteral("Page"),
                                            QStringLiteral("http://new.test/"));
        // One question in both rows: the second round after No is rejected before Add could ask
        // again.
        QCOMPARE(m_messages.messages.size(), 1);
        QVERIFY(m_messages.messages.first().question);
        QVERIFY(m_messages.messages.first().text.contains(QStringLiteral("Page")));
        // The returned path is empty when nothing was saved.
        QCOMPARE(written.isEmpty(), !replace);
        QCOMPARE(ShortcutFile::ReadUrl(path),
                 std::optional<QString>(replace ? "http://new.test/" : "http://old.test/"));
    }

private:
    // init does not create this folder; a test makes it with mkpath or leaves it to Write.
    QString root() const { return m_dir->filePath(QStringLiteral("Favorites")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingMessageBoxes m_messages;
};

QTEST_MAIN(AddFavoriteTest)
#include "tst_addfavorite.moc"
