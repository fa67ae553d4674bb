#include "options/preferencessections.h"

#include "browser/searchengines.h"
#include "platform/settings.h"
#include "platform/settingsstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

SearchSection::SearchSection(QWidget* parent)
    : PreferencesSection(QStringLiteral("アドレス欄からの検索"), parent)
{
    auto* layout = new QFormLayout(this);
    m_engines = new QComboBox(this);
    m_engines->setObjectName(QStringLiteral("SearchEngine"));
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
    connect(m_engines, &QComboBox::currentIndexChanged, this, &SearchSection::UpdateAddress);
    UpdateAddress();
}

void SearchSection::UpdateAddress()
{
    m_address->setEnabled(m_engines->currentData().toString() ==
                          QLatin1String(SearchEngines::kCustom));
}

void SearchSection::Load(const SettingsStore& store)
{
    const QString key = ReadSetting(store, SettingKeys::SearchEngine).trimmed().toLower();
    const int index = m_engines->findData(key);
    m_engines->setCurrentIndex(index < 0 ? 0 : index);
    m_address->setText(ReadSetting(store, SettingKeys::SearchAddress));
    UpdateAddress();
}

QWidget* SearchSection::Check(QString* problem) const
{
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
    if (process.waitForFinished(2000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0) {
        const QString folder = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder))
            return folder;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

void DownloadSection::Browse()
{
    const QString start =
        m_folder->text().trimmed().isEmpty() ? DesktopFolder() : m_folder->text().trimmed();
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("保存先のフォルダーの選択"), start,
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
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
    WriteSetting(store, SettingKeys::DownloadFolder,
                 folder.isEmpty() ? QString()
                                  : QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    WriteFlag(store, SettingKeys::AskDownload, m_ask->isChecked());
}
