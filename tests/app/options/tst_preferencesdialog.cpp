/*
 * Tests the preferences dialog from its controls to the settings file and back. `init` writes a
 * set of older keys through the store that the fixture's module already holds, so the tests can
 * show that saving leaves them alone. Controls are looked up by object name with `Find`, changed,
 * and confirmed with `PressOk`; the file is then compared by entry or byte for byte. `ShownBy`
 * handles the modal case, where the dialog blocks its caller. The password page is tested against
 * `FakeSignIns`, an in-memory list that reports its changes by signal.
 */
#include "app/browser/frmbrowser.h"
#include "app/browser/pagecommands.h"
#include "app/options/preferencesdialog.h"
#include "app/options/preferencessection.h"
#include "app/options/preferencessections.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/browser/searchengines.h"
#include "core/platform/savedsignins.h"
#include "core/platform/settings.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Keys outside the [Browser] section, with the values a file of an older run could hold.
const std::pair<SettingKey, const char*> kDesignedKeys[] = {
    {SettingKeys::MaxForm, "1"},
    {SettingKeys::OpenPage, "0"},
    {SettingKeys::StartPage, "http://start.test/"},
    {SettingKeys::Version, "100"},
    {SettingKeys::FormHeight, "10230"},
    {SettingKeys::FormWidth, "12795"},
};

// Looks a control up by its object name, which makes those names part of what the tests rely on. A
// missing one is logged by name before null is returned, so the log shows which name was wrong.
template <typename T> T* Find(QWidget& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qWarning("no %s", name);
    return widget;
}

void PressOk(PreferencesDialog& dialog)
{
    // `click` works on a dialog that was never shown, so most tests here need no visible window.
    // The result is then read from `result()`.
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Kept sign-ins as a list in memory; the real store is the engine test's.
class FakeSignIns : public SavedSignIns
{
public:
    Store state = Store::Available;
    QList<Entry> entries;
    QStringList removed;

    Store store() const override { return state; }
    QList<Entry> Entries() const override { return entries; }
    void Remove(const QString& site, const QString& user) override
    {
        // Logged even if no entry matches, so the list shows what was asked for, not what was
        // found.
        removed << site + u' ' + user;
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].site == site && entries[i].user == user)
                entries.removeAt(i--);
        // The section under test relies on this signal to refresh its list.
        emit changed();
    }
    void RemoveAll() override
    {
        // The entries are logged before they are cleared, in the same "site user" form as single
        // removals.
        for (const Entry& entry : entries)
            removed << entry.site + u' ' + entry.user;
        entries.clear();
        emit changed();
    }
};

} // namespace

class PreferencesDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_fixture = std::make_unique<FrameFixture>();
        // Through the store the module holds: WriteFile would replace it.
        SettingsStore& store = m_fixture->settings().Store();
        for (const auto& [key, value] : kDesignedKeys)
            WriteSetting(store, key, QString::fromUtf8(value));
        // Puts the keys on disk, so that later reads of the file have them as their starting
        // point.
        QVERIFY(store.Flush());
    }
    void cleanup() { m_fixture.reset(); }

    void pagesInTheirOrder()
    {
        PreferencesDialog dialog(m_fixture->module());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tavrolin の設定"));
        QStringList tabs;
        for (int i = 0; i < dialog.pages()->count(); ++i)
            tabs << dialog.pages()->tabText(i);
        QCOMPARE(tabs,
                 QStringList({QStringLiteral("検索"), QStringLiteral("起動と終了"),
                              QStringLiteral("ダウンロード"), QStringLiteral("プライバシー")}));
        // The names are also available without a dialog and must match the tabs that are really
        // built, in the same order.
        QCOMPARE(PreferencesDialog::PageNames(), tabs);
        // Every control a user reaches is named for screen readers.
        for (QWidget* control : dialog.findChildren<QWidget*>()) {
            // Line edits and combo boxes have no text of their own to announce, so they need an
            // accessible name; a check box is announced by its caption.
            if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control))
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
            if (auto* box = qobject_cast<QCheckBox*>(control))
                QVERIFY(!box->text().isEmpty());
        }
    }

    // A file of an older run, without [Browser], shows the defaults and
    // gets them written on OK without touching the designed keys.
    void fileWithoutTheSectionMeansTheDefaults()
    {
        SettingsStore& store = m_fixture->settings().Store();
        // These four defaults are not all false: content blocking and password saving are on when
        // their key is missing.
        QCOMPARE(ReadFlag(store, SettingKeys::RestoreWindows), false);
        QCOMPARE(ReadFlag(store, SettingKeys::AskDownload), false);
        QCOMPARE(ReadFlag(store, SettingKeys::BlockContent), true);
        QCOMPARE(ReadFlag(store, SettingKeys::SavePasswords), true);
        QCOMPARE(SearchEngines::Chosen(store).queryAddress,
                 SearchEngines::BuildEngine().queryAddress);

        PreferencesDialog dialog(m_fixture->module());
        QCOMPARE(Find<QComboBox>(dialog, "SearchEngine")->currentIndex(), 0);
        // The address field is for the custom engine only, so it is disabled while the default
        // engine is chosen.
        QVERIFY(!Find<QLineEdit>(dialog, "SearchAddress")->isEnabled());
        QVERIFY(!Find<QCheckBox>(dialog, "RestoreWindows")->isChecked());
        QCOMPARE(Find<QLineEdit>(dialog, "DownloadFolder")->text(), QString());
        QVERIFY(!Find<QCheckBox>(dialog, "AskDownload")->isChecked());
        QVERIFY(Find<QCheckBox>(dialog, "BlockContent")->isChecked());
        QVERIFY(Find<QCheckBox>(dialog, "SavePasswords")->isChecked());
        // Taken after the dialog is built, so the comparison covers just what OK changes.
        const QMap<QString, QString> before = m_fixture->settings().FileEntries();
        PressOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QMap<QString, QString> after = m_fixture->settings().FileEntries();
        // Goes through the old entries only. New keys may appear, but an old one may neither
        // vanish nor change its value.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
        // Both defaults are written out, the one that is on as 1 and the one that is off as 0.
        QCOMPARE(after.value(QStringLiteral("Browser/Block Content")), QStringLiteral("1"));
        QCOMPARE(after.value(QStringLiteral("Browser/Restore Windows")), QStringLiteral("0"));
    }

    void controlsWriteTheirKeys()
    {
        {
            PreferencesDialog dialog(m_fixture->module());
            auto* engines = Find<QComboBox>(dialog, "SearchEngine");
            // Chosen by the stored id rather than by position, so a new engine in the list does
            // not break the test.
            engines->setCurrentIndex(engines->findData(QStringLiteral("yahoojapan")));
            Find<QCheckBox>(dialog, "RestoreWindows")->setChecked(true);
            // The slash at the end is there on purpose: the folder is stored without it, and the
            // non-ASCII name must come through the file unharmed.
            Find<QLineEdit>(dialog, "DownloadFolder")->setText(QStringLiteral("/tmp/落とし物/"));
            Find<QCheckBox>(dialog, "AskDownload")->setChecked(true);
            Find<QCheckBox>(dialog, "BlockContent")->setChecked(false);
            Find<QCheckBox>(dialog, "SavePasswords")->setChecked(false);
            PressOk(dialog);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        const QMap<QString, QString> file = m_fixture->settings().FileEntries();
        QCOMPARE(file.value(QStringLiteral("Browser/Search Engine")), QStringLiteral("yahoojapan"));
        QCOMPARE(file.value(QStringLiteral("Browser/Restore Windows")), QStringLiteral("1"));
        QCOMPARE(file.value(QStringLiteral("Browser/Download Folder")),
                 QStringLiteral("/tmp/落とし物"));
        QCOMPARE(file.value(QStringLiteral("Browser/Ask Download")), QStringLiteral("1"));
        QCOMPARE(file.value(QStringLiteral("Browser/Block Content")), QStringLiteral("0"));
        QCOMPARE(file.value(QStringLiteral("Browser/Save Passwords")), QStringLiteral("0"));
        // Saving the [Browser] keys must leave the start page in [Config] as `init` wrote it.
        QCOMPARE(file.value(QStringLiteral("Config/Start Page")),
                 QStringLiteral("http://start.test/"));

        // A new dialog shows what was saved.
        PreferencesDialog again(m_fixture->module());
        QCOMPARE(Find<QComboBox>(again, "SearchEngine")->currentData().toString(),
                 QStringLiteral("yahoojapan"));
        QVERIFY(Find<QCheckBox>(again, "RestoreWindows")->isChecked());
        QVERIFY(!Find<QCheckBox>(again, "BlockContent")->isChecked());
        QCOMPARE(Find<QLineEdit>(again, "DownloadFolder")->text(), QStringLiteral("/tmp/落とし物"));
    }

    void refusedValueWritesNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("page");
        // The last column is the page on which the refused value sits: 0 for search, 2 for
        // downloads.
        QTest::newRow("address without %s") << "https://search.test/?q="
                                            << "" << 0;
        // This address does contain %s, so only its scheme can be the reason for the refusal.
        QTest::newRow("script address") << "javascript:alert('%s')"
                                        << "" << 0;
        // The address is acceptable here, so that the refusal can only be due to the folder, which
        // is not an absolute path.
        QTest::newRow("relative folder") << "http://127.0.0.1:1/?q=%s"
                                         << "ダウンロード" << 2;
    }
    void refusedValueWritesNothing()
    {
        QFETCH(QString, address);
        QFETCH(QString, folder);
        QFETCH(int, page);
        const QByteArray before = m_fixture->settings().FileBytes();
        PreferencesDialog dialog(m_fixture->module());
        auto* engines = Find<QComboBox>(dialog, "SearchEngine");
        engines->setCurrentIndex(engines->findData(QString::fromLatin1(SearchEngines::kCustom)));
        // Choosing the custom engine is what enables the address field.
        QVERIFY(Find<QLineEdit>(dialog, "SearchAddress")->isEnabled());
        Find<QLineEdit>(dialog, "SearchAddress")->setText(address);
        Find<QLineEdit>(dialog, "DownloadFolder")->setText(folder);
        // A valid change on another page. It must not be written either: one refused value stops
        // the whole save.
        Find<QCheckBox>(dialog, "RestoreWindows")->setChecked(true);
        PressOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The dialog was never shown, so the second half decides. Rejected is 0, which is also the
        // result of a dialog that nobody has finished yet.
        QVERIFY(dialog.isVisible() || dialog.result() == 0);
        QCOMPARE(m_fixture->messages.messages.size(), 1);
        // The message must name what is wrong: the missing or misused %s on the search page, the
        // folder on the download page.
        QVERIFY(m_fixture->messages.messages[0].text.contains(
            page == 0 ? QStringLiteral("%s") : QStringLiteral("フォルダー")));
        // The dialog turns to the page with the refused value. It opens on page 0, so only the
        // folder row shows an actual move.
        QCOMPARE(dialog.pages()->currentIndex(), page);
        QCOMPARE(m_fixture->settings().FileBytes(), before);
    }

    void customAddressSearches()
    {
        {
            PreferencesDialog dialog(m_fixture->module());
            auto* engines = Find<QComboBox>(dialog, "SearchEngine");
            engines->setCurrentIndex(
                engines->findData(QString::fromLatin1(SearchEngines::kCustom)));
            // The spaces around the address must be dropped; the queries below start directly with
            // http.
            Find<QLineEdit>(dialog, "SearchAddress")
                ->setText(QStringLiteral(" http://127.0.0.1:8123/find?q=%s&lang=ja "));
            PressOk(dialog);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        const SearchEngines::Engine engine = SearchEngines::Chosen(m_fixture->settings().Store());
        // The words are percent-encoded as UTF-8 before they replace %s. The ampersand of the
        // search text becomes %26, so it cannot start a new parameter, while the one before lang
        // stays as it is.
        QCOMPARE(
            SearchEngines::QueryFor(engine, QStringLiteral("東京 天気&")),
            QStringLiteral(
                "http://127.0.0.1:8123/find?q=%E6%9D%B1%E4%BA%AC%20%E5%A4%A9%E6%B0%97%26&lang=ja"));
        // The start page of a custom engine is derived from the query address: scheme, host and
        // port are kept, path and query give way to a single slash.
        QCOMPARE(engine.startPage, QStringLiteral("http://127.0.0.1:8123/"));
    }

    void cancelWritesNothing()
    {
        const QByteArray before = m_fixture->settings().FileBytes();
        PreferencesDialog dialog(m_fixture->module());
        // Without a real change, an unchanged file would prove nothing.
        Find<QCheckBox>(dialog, "RestoreWindows")->setChecked(true);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(m_fixture->settings().FileBytes(), before);
    }

    // Stored text that is no number is the default, not a stop.
    void badFlagsReadAsTheirDefaults()
    {
        SettingsStore& store = m_fixture->settings().Store();
        WriteSetting(store, SettingKeys::BlockContent, QStringLiteral("yes"));
        WriteSetting(store, SettingKeys::RestoreWindows, QStringLiteral("x"));
        // "yes" is not read as true: the result is true because that is the default of this key.
        // The "x" below gives false for the same reason.
        QCOMPARE(ReadFlag(store, SettingKeys::BlockContent), true);
        QCOMPARE(ReadFlag(store, SettingKeys::RestoreWindows), false);
        WriteSetting(store, SettingKeys::RestoreWindows, QStringLiteral("1"));
        // A readable value overrides the default again, so the false above was no fixed answer.
        QCOMPARE(ReadFlag(store, SettingKeys::RestoreWindows), true);
    }

    // With no document window open and from one, whose page menu row runs
    // the same command.
    void reachedByItsShortcut()
    {
        MDIForm1& frame = *m_fixture->module().MainFrame;
        // The key goes to the native window and not to a widget, so it passes through Qt's
        // shortcut handling like real input.
        QWindow* window = frame.windowHandle();
        QVERIFY(ShownBy([window] { QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier); }));
        frmBrowser* form = m_fixture->Open(QStringLiteral("http://a.test/"));
        // The closed dialog handed the activation back to the frame.
        // (QApplication::setActiveWindow is deprecated from Qt 6.5 on.)
        frame.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &frame);
        m_fixture->Activate(form);
        // Puts the focus in a text field, which sees key presses first. The shortcut must still
        // open the dialog from there.
        form->cboAddress->setFocus();
        QTRY_VERIFY(form->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(ShownBy([window] { QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier); }));
        QVERIFY(ShownBy(
            [form] { form->PageTools()->Action(QStringLiteral("PAGE_PREFERENCES"))->trigger(); }));
    }

private:
    // True when `act` showed the dialog, which is then closed.
    static bool ShownBy(const std::function<void()>& act)
    {
        bool shown = false;
        // `act` can block in the dialog's modal loop, so the search runs on a timer that keeps
        // firing inside that loop. The timer has to be running before `act` is called.
        QTimer poll;
        poll.setInterval(10);
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<PreferencesDialog*>(top);
                if (dialog && dialog->isVisible()) {
                    shown = true;
                    // Ends the modal loop, which lets `act` return.
                    dialog->reject();
                }
            }
            // At 10 ms a step, the poll gives up on the 101st try, about one second in, so an
            // action that opens nothing yields false rather than a hang.
            if (shown || ++tries > 100)
                poll.stop();
        });
        poll.start();
        act();
        // If `act` returned without blocking, the timer still needs an event loop to run in. Three
        // seconds leave room beyond the poll's own limit of about one.
        if (!QTest::qWaitFor([&poll] { return !poll.isActive(); }, 3000))
            qWarning("the poll for the dialog did not end");
        return shown;
    }

    std::unique_ptr<FrameFixture> m_fixture;

private slots:
    // The sites with a kept sign-in by user name; one goes, then all.
    void keptSignInsListedAndDeleted()
    {
        FakeSignIns signIns;
        signIns.entries = {{QStringLiteral("https://example.org:443"), QStringLiteral("alice")},
                           {QStringLiteral("https://example.org:443"), QStringLiteral("bob")},
                           {QStringLiteral("http://127.0.0.1:8080"), QString()}};
        // Declared after `signIns`, so the section is destroyed before the object it points to.
        PasswordSection section(&signIns, nullptr);
        QCOMPARE(section.list()->count(), 3);
        // The list leaves out 443, the default port of https, while the site is still removed
        // under its full name. The port 8080 of the third entry is not a default and stays
        // visible.
        QCOMPARE(section.list()->item(0)->text(), QStringLiteral("https://example.org - alice"));
        QCOMPARE(section.list()->item(2)->text(),
                 QStringLiteral("http://127.0.0.1:8080 - (ユーザー名なし)"));
        // No row is selected yet, so there is nothing the button could delete.
        QVERIFY(!section.removeButton()->isEnabled());
        section.list()->setCurrentRow(1);
        section.removeButton()->click();
        // Two entries share the site, so the user name must be part of the request; only bob may
        // go.
        QCOMPARE(signIns.removed, QStringList{QStringLiteral("https://example.org:443 bob")});
        QCOMPARE(section.list()->count(), 2);
        section.removeAllButton()->click();
        QCOMPARE(section.list()->count(), 0);
        QVERIFY(!section.removeAllButton()->isEnabled());
        // One from the single removal and two from removing the rest.
        QCOMPARE(signIns.removed.size(), 3);
    }

    // No secret store (or no engine): the page says why nothing is asked.
    void noSecretStoreSaysWhy()
    {
        FakeSignIns signIns;
        signIns.state = SavedSignIns::Store::Unavailable;
        PasswordSection section(&signIns, nullptr);
        QVERIFY(section.status()->text().contains(QStringLiteral("Secret Service")));
        // The dialog builds its own password page from the fixture's module. With no usable store
        // behind it, that page must give the same explanation as the section above.
        PreferencesDialog dialog(m_fixture->module());
        auto* status = dialog.findChild<QLabel*>(QStringLiteral("SignInStatus"));
        QVERIFY(status);
        QCOMPARE(status->text(), section.status()->text());
        // The state alone tells the section nothing; it reads it again when `changed` arrives, so
        // the signal has to follow the assignment.
        signIns.state = SavedSignIns::Store::Available;
        emit signIns.changed();
        QVERIFY(!section.status()->text().contains(QStringLiteral("Secret Service")));
    }
};

QTEST_MAIN(PreferencesDialogTest)
#include "tst_preferencesdialog.moc"
