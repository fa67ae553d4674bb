/*
 * Lets the user tick kinds of browsing data and delete them at once, after a confirmation. History
 * and downloads go through the browsing data store with a start time worked out from the chosen
 * span; cookies, cache and permissions are gathered into one bit mask for the engine, without a
 * time. The work hangs on the section's own button, so the dialog's OK and Cancel have no part in
 * it.
 */
#include "app/options/cleardatasection.h"

#include "app/platform/sharedstate.h"
#include "core/buildinfo.h"
#include "core/platform/browsingdata.h"
#include "engineapi/engine.h"
#include "widgets/messageboxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ClearDataSection::ClearDataSection(SharedState& module, QWidget* parent)
    : PreferencesSection(QStringLiteral("閲覧データの消去"), parent), m_module(module)
{
    auto* layout = new QVBoxLayout(this);
    auto* spanRow = new QFormLayout;
    m_span = new QComboBox(this);
    m_span->setObjectName(QStringLiteral("ClearSpan"));
    m_span->setAccessibleName(QStringLiteral("消去する期間"));
    // The order must match the Span enum, since Clear casts the current index to a Span: index 0
    // is kLastHour, index 3 is kAllTime.
    m_span->addItems({QStringLiteral("過去 1 時間"), QStringLiteral("過去 24 時間"),
                      QStringLiteral("過去 7 日間"), QStringLiteral("すべての期間")});
    auto* spanLabel = new QLabel(QStringLiteral("期間(&T):"), this);
    spanLabel->setBuddy(m_span);
    spanRow->addRow(spanLabel, m_span);
    layout->addLayout(spanRow);

    // Makes one ticked kind and ties it to UpdateButton. The slot uses m_clear, so no box may
    // change state before that button exists.
    auto box = [this, layout](const char* name, const QString& caption) {
        auto* check = new QCheckBox(caption, this);
        check->setObjectName(QString::fromLatin1(name));
        layout->addWidget(check);
        connect(check, &QCheckBox::toggled, this, &ClearDataSection::UpdateButton);
        return check;
    };
    m_history = box("ClearHistory", QStringLiteral("閲覧の履歴(&Y)"));
    m_downloads =
        box("ClearDownloads", QStringLiteral("ダウンロードの一覧(&L) (ファイルは残ります)"));
    m_cookies = box("ClearCookies", QStringLiteral("Cookie とサイトのデータ(&K)"));
    m_cache = box("ClearCache", QStringLiteral("キャッシュ(&C)"));
    m_permissions = box("ClearPermissions", QStringLiteral("サイトへの許可と拒否の答え(&W)"));
    auto* note = new QLabel(
        QStringLiteral("Cookie、サイトのデータ、キャッシュ、許可と拒否の答えは、期間にかかわらず"
                       "すべて消去されます。サイトのデータ (ローカル ストレージなど) は、"
                       "次に起動したときに消去されます。"),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    m_clear = new QPushButton(QStringLiteral("今すぐ消去(&E)..."), this);
    m_clear->setObjectName(QStringLiteral("ClearNow"));
    m_done = new QLabel(this);
    m_done->setObjectName(QStringLiteral("ClearDone"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_clear);
    row->addWidget(m_done, 1);
    layout->addLayout(row);
    connect(m_clear, &QPushButton::clicked, this, &ClearDataSection::Clear);
    // Ticked only now because setChecked emits toggled, which runs UpdateButton and needs m_clear.
    m_history->setChecked(true);
    UpdateButton();
}

// Nothing here is a stored setting, so there is nothing to load or save.
void ClearDataSection::Load(const SettingsStore&) {}

void ClearDataSection::Save(SettingsStore&) {}

QDateTime ClearDataSection::Since(Span span, const QDateTime& now)
{
    switch (span) {
    case kLastHour:
        return now.addSecs(-3600);
    case kLastDay:
        return now.addDays(-1);
    case kLastWeek:
        return now.addDays(-7);
    case kAllTime:
        break;
    }
    // An invalid time stands for no lower limit.
    return {};
}

void ClearDataSection::UpdateButton()
{
    m_clear->setEnabled(m_history->isChecked() || m_downloads->isChecked() ||
                        m_cookies->isChecked() || m_cache->isChecked() ||
                        m_permissions->isChecked());
}

void ClearDataSection::Clear()
{
    QStringList what;
    for (const QCheckBox* check : {m_history, m_downloads, m_cookies, m_cache, m_permissions}) {
        // Cuts the caption down to its name for the question: "閲覧の履歴(&Y)" loses the & and
        // everything from the first bracket, leaving "閲覧の履歴".
        if (check->isChecked())
            what << QString(check->text()).remove(QLatin1String("&")).section(u'(', 0, 0).trimmed();
    }
    // Clear is public and can be called while the button is disabled.
    if (what.isEmpty())
        return;
    MessageBoxes* messages = m_module.services().messages;
    const QString question = QStringLiteral("%1 の %2 を消去しますか？\nこの操作は元に戻せません。")
                                 .arg(m_span->currentText(), what.join(QStringLiteral("、")));
    // Without a message service nobody can agree, so that counts as a no and nothing is deleted.
    if (!messages || !messages->Ask(window(), QString::fromLatin1(BuildInfo::kTitle), question))
        return;
    // The clock is read after the answer: agreeing at 15:30 to the last hour gives a start of
    // 14:30, however long the question stood open.
    const QDateTime since = Since(Span(m_span->currentIndex()), QDateTime::currentDateTime());
    if (BrowsingData* data = m_module.services().data) {
        if (m_history->isChecked())
            data->DeleteVisitsBetween(since, QDateTime());
        if (m_downloads->isChecked())
            data->DeleteDownloadsBetween(since, QDateTime());
    }
    // The kinds are combined first so that the engine gets a single request.
    int kinds = 0;
    if (m_cookies->isChecked())
        kinds |= EngineData::CookiesAndSiteData;
    if (m_cache->isChecked())
        kinds |= EngineData::Cache;
    if (m_permissions->isChecked())
        kinds |= EngineData::Permissions;
    // The callback may be unset, and with no engine kind ticked there is nothing to ask of it.
    if (kinds && m_module.services().clearEngineData)
        m_module.services().clearEngineData(kinds);
    m_done->setText(QStringLiteral("消去しました。"));
}
