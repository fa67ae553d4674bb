/*
 * Holds the search, download and password sections of the settings dialog. For the first two, Load
 * fills the controls, Check refuses a value that cannot be used, and Save writes the trimmed text;
 * Check and Save must read a control in the same way, or a value could pass and be stored
 * differently. The password section adds a list of saved sign-ins to an ordinary check box. That
 * list works directly on the sign-in store and is rebuilt whenever the store reports a change.
 */
#include "app/options/preferencessections.h"

#include "core/browser/hostdisplay.h"
#include "core/browser/searchengines.h"
#include "core/platform/savedsignins.h"
#include "core/platform/settings.h"
#include "core/platform/settingsstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

SearchSection::SearchSection(QWidget* parent)
    : PreferencesSection(QStringLiteral("アドレス欄からの検索"), parent)
{
    auto* layout = new QFormLayout(this);
    m_engines = new QComboBox(this);
    m_engines->setObjectName(QStringLiteral("SearchEngine"));
    // The name is for display, while the key travels as item data; Load, Check and Save work with
    // the key alone.
    for (const SearchEngines::Engine& engine : SearchEngines::Choices())
        m_engines->addItem(engine.name, engine.key);
    m_engines->setAccessibleName(QStringLiteral("検索エンジン"));
    auto* engineLabel = new QLabel(QStringLiteral("検索エンジン(&E):"), this);
    engineLabel->setBuddy(m_engines);
    layout->addRow(engineLabel, m_engines);

    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("SearchAddress"));
    m_address->setPlaceholderText(QStringLiteral("https://example.org/search?q=%s"));
    m_address->setAccessibleName(QStringLiteral("検索のアドレス"));
    auto* addressLabel = new QLabel(QStringLiteral("検索のアドレス(&A):"), this);
    addressLabel->setBuddy(m_address);
    layout->addRow(addressLabel, m_address);
    auto* hint =
        new QLabel(QStringLiteral("アドレスでない言葉をアドレス欄に入力して Enter キーを押すと、"
                                  "この検索エンジンで検索します。[その他] では、アドレスの %s が"
                                  "検索する言葉に置き換わります。"),
                   this);
    hint->setWordWrap(true);
    layout->addRow(hint);
    // Connected once the list is filled and m_address exists, so adding the items does not run the
    // slot; the call below sets the first state.
    connect(m_engines, &QComboBox::currentIndexChanged, this, &SearchSection::UpdateAddress);
    UpdateAddress();
}

void SearchSection::UpdateAddress()
{
    // Only the custom engine uses the address. For the others the box is disabled, but its text is
    // kept and still saved.
    m_address->setEnabled(m_engines->currentData().toString() ==
                          QLatin1String(SearchEngines::kCustom));
}

void SearchSection::Load(const SettingsStore& store)
{
    // Case and outer spaces in the stored value do not matter: " ABC " is looked up as "abc".
    // findData compares exactly, so an engine's key must be lower case to be found.
    const QString key = ReadSetting(store, SettingKeys::SearchEngine).trimmed().toLower();
    const int index = m_engines->findData(key);
    // An empty or unknown key gives -1 and falls back to the first engine, so the box never ends
    // up without a selection.
    m_engines->setCurrentIndex(index < 0 ? 0 : index);
    m_address->setText(ReadSetting(store, SettingKeys::SearchAddress));
    UpdateAddress();
}

QWidget* SearchSection::Check(QString* problem) const
{
    // The address is tested only when it will be used; an unfinished one does not block saving
    // under another engine.
    if (m_engines->currentData().toString() == QLatin1String(SearchEngines::kCustom) &&
        !SearchEngines::IsUsableCustomAddress(m_address->text().trimmed())) {
        *problem = QStringLiteral("検索のアドレスには、http: か https: で始まり、検索する言葉の"
                                  "場所に %s を含むアドレスを入力してください。");
        return m_address;
    }
    return nullptr;
}

void SearchSection::Save(SettingsStore& store)
{
    WriteSetting(store, SettingKeys::SearchEngine, m_engines->currentData().toString());
    WriteSetting(store, SettingKeys::SearchAddress, m_address->text().trimmed());
}

DownloadSection::DownloadSection(QWidget* parent)
    : PreferencesSection(QStringLiteral("ダウンロードしたファイル"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("保存先のフォルダー(&F):"), this);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("DownloadFolder"));
    m_folder->setAccessibleName(QStringLiteral("保存先のフォルダー"));
    // Shows which folder an empty field stands for. Finding it starts an external program, so
    // building the section can wait up to the time limit in DesktopFolder.
    m_folder->setPlaceholderText(QDir::toNativeSeparators(DesktopFolder()));
    m_folder->setClearButtonEnabled(true);
    label->setBuddy(m_folder);
    row->addWidget(m_folder, 1);
    m_browse = new QPushButton(QStringLiteral("参照(&B)..."), this);
    m_browse->setObjectName(QStringLiteral("DownloadBrowse"));
    row->addWidget(m_browse);
    layout->addLayout(row);
    auto* hint = new QLabel(QStringLiteral("空のときは、デスクトップのダウンロード フォルダー"
                                           "に保存します。"),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_ask = new QCheckBox(QStringLiteral("ダウンロードのたびに保存先を確認する(&A)"), this);
    m_ask->setObjectName(QStringLiteral("AskDownload"));
    layout->addWidget(m_ask);
    connect(m_browse, &QPushButton::clicked, this, &DownloadSection::Browse);
}

QString DownloadSection::DesktopFolder()
{
    // xdg-user-dir names the folder in the desktop's language (~/ダウンロード).
    QProcess process;
    process.start(QStringLiteral("xdg-user-dir"), {QStringLiteral("DOWNLOAD")});
    // A program that cannot be started, takes longer than two seconds, crashes or returns an error
    // leads to Qt's own download location below.
    if (process.waitForFinished(2000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0) {
        // The output ends in a line break, which trimming removes before the path is used.
        const QString folder = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        // Empty or relative output names no definite folder and is passed over.
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder))
            return folder;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

void DownloadSection::Browse()
{
    // Begins at the typed folder, or at the default one when the field is blank.
    const QString start =
        m_folder->text().trimmed().isEmpty() ? DesktopFolder() : m_folder->text().trimmed();
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("保存先のフォルダーの選択"), start,
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // Cancelling the choice returns an empty string, and the field then keeps its text.
    if (!chosen.isEmpty())
        m_folder->setText(QDir::toNativeSeparators(chosen));
}

void DownloadSection::Load(const SettingsStore& store)
{
    m_folder->setText(QDir::toNativeSeparators(ReadSetting(store, SettingKeys::DownloadFolder)));
    m_ask->setChecked(ReadFlag(store, SettingKeys::AskDownload));
}

QWidget* DownloadSection::Check(QString* problem) const
{
    const QString folder = m_folder->text().trimmed();
    // Blank is allowed and selects the default folder. A relative path such as "Downloads" is
    // refused, while "/data/Downloads" passes; whether the folder exists is not tested.
    if (!folder.isEmpty() && !QDir::isAbsolutePath(QDir::fromNativeSeparators(folder))) {
        *problem = QStringLiteral("保存先のフォルダーは / で始まるフォルダーの場所で指定するか、"
                                  "空にしてください。");
        return m_folder;
    }
    return nullptr;
}

void DownloadSection::Save(SettingsStore& store)
{
    const QString folder = m_folder->text().trimmed();
    // Stores one tidy form with forward slashes: "/data//dl/" becomes "/data/dl". An empty field
    // is stored as empty, so the default is looked up afresh instead of being fixed.
    WriteSetting(store, SettingKeys::DownloadFolder,
                 folder.isEmpty() ? QString()
                                  : QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    WriteFlag(store, SettingKeys::AskDownload, m_ask->isChecked());
}

PasswordSection::PasswordSection(SavedSignIns* signIns, QWidget* parent)
    : CheckSection(QStringLiteral("パスワード"),
                   QStringLiteral("サイトのパスワードの保存を確認する(&P)"),
                   SettingKeys::SavePasswords, parent),
      m_signIns(signIns)
{
    // Relies on CheckSection having installed a QVBoxLayout in its constructor. The cast is
    // unchecked, so a different layout there must be matched here. The new widgets go below the
    // check box.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("SignInStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto* label = new QLabel(QStringLiteral("パスワードを保存したサイト(&W):"), this);
    layout->addWidget(label);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("SignInList"));
    m_list->setAccessibleName(QStringLiteral("パスワードを保存したサイト"));
    label->setBuddy(m_list);
    layout->addWidget(m_list);
    auto* row = new QHBoxLayout;
    m_remove = new QPushButton(QStringLiteral("削除(&D)"), this);
    m_remove->setObjectName(QStringLiteral("SignInRemove"));
    m_removeAll = new QPushButton(QStringLiteral("すべて削除(&L)"), this);
    m_removeAll->setObjectName(QStringLiteral("SignInRemoveAll"));
    row->addWidget(m_remove);
    row->addWidget(m_removeAll);
    row->addStretch(1);
    layout->addLayout(row);
    // The row is -1 when no item is current, so the button needs a real selection.
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_remove->setEnabled(row >= 0); });
    // The entry is identified by the values stored with the item, not by its caption, which has
    // been shortened for display. Removal takes effect at once, and Cancel does not bring the
    // entry back. The list itself is left alone until the changed signal runs Refresh.
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const QListWidgetItem* item = m_list->currentItem();
        if (m_signIns && item)
            m_signIns->Remove(item->data(Qt::UserRole).toString(),
                              item->data(Qt::UserRole + 1).toString());
    });
    connect(m_removeAll, &QPushButton::clicked, this, [this] {
        if (m_signIns)
            m_signIns->RemoveAll();
    });
    // The sign-in store is not owned here. With this as receiver, the connection ends when the
    // section is destroyed.
    if (m_signIns)
        connect(m_signIns, &SavedSignIns::changed, this, &PasswordSection::Refresh);
    Refresh();
}

void PasswordSection::Refresh()
{
    // A null pointer is treated like a desktop without a password service, and the list then stays
    // empty.
    const SavedSignIns::Store store =
        m_signIns ? m_signIns->store() : SavedSignIns::Store::Unavailable;
    switch (store) {
    case SavedSignIns::Store::Unavailable:
        m_status->setText(QStringLiteral(
            "このデスクトップにはパスワードを安全に保管するサービス (GNOME キーリングや KWallet "
            "などの Secret Service) が見つからないため、パスワードの保存は確認されません。"));
        break;
    case SavedSignIns::Store::Unknown:
        m_status->setText(QStringLiteral("パスワードの保管サービスを確認しています..."));
        break;
    case SavedSignIns::Store::Available:
        m_status->setText(QStringLiteral("パスワードはデスクトップのキーリングに保管されます。"));
        break;
    }
    // Clearing deletes the items, so the selection is remembered by its text, and this must happen
    // before clear().
    const QString current = m_list->currentItem() ? m_list->currentItem()->text() : QString();
    m_list->clear();
    const QList<SavedSignIns::Entry> entries =
        m_signIns ? m_signIns->Entries() : QList<SavedSignIns::Entry>();
    for (const SavedSignIns::Entry& entry : entries) {
        // A copy for display only. https on port 443 and http on port 80 lose the port, while
        // https on 8443 keeps it; an address without a port gives -1 and is left as it is.
        QUrl site(entry.site);
        // Named as an address is: without the scheme's own port.
        if (site.port() == (site.scheme() == QLatin1String("https") ? 443 : 80))
            site.setPort(-1);
        const QString user = entry.user.isEmpty() ? QStringLiteral("(ユーザー名なし)") : entry.user;
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 - %2").arg(HostDisplay::Address(site), user), m_list);
        // The unchanged site and user go with the item, because the remove button hands exactly
        // these back to the store. The text for an empty user name must not end up here.
        item->setData(Qt::UserRole, entry.site);
        item->setData(Qt::UserRole + 1, entry.user);
        // Selects the earlier entry again. If it has been removed, nothing matches and no item is
        // selected from here.
        if (item->text() == current)
            m_list->setCurrentItem(item);
    }
    // Set directly because currentRowChanged is not emitted when there was no current row before
    // and there is none now, as on the first, empty fill.
    m_remove->setEnabled(m_list->currentItem() != nullptr);
    m_removeAll->setEnabled(m_list->count() > 0);
}
