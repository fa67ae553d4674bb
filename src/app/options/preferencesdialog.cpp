/*
 * Builds a tabbed settings dialog from a table of sections and saves them together. The
 * constructor makes one scrolling page per name, then creates each section of the table, adds it
 * to its page and loads it from the store. OK runs SaveAll, which checks the sections, writes them
 * and flushes the store, and closes the dialog only on success. Cancel closes it without calling
 * any section's Save.
 */
#include "app/options/preferencesdialog.h"

#include "app/options/cleardatasection.h"
#include "app/options/preferencessections.h"
#include "app/platform/sharedstate.h"
#include "core/buildinfo.h"
#include "core/platform/settings.h"
#include "core/platform/settingsstore.h"
#include "widgets/messageboxes.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

enum Page
{
    // The values index both kPageNames and the list of page columns, so they must start at 0 and
    // keep the order of the names.
    kSearchPage,
    kStartPage,
    kDownloadPage,
    kPrivacyPage,
};

// Plain char text, decoded as UTF-8 where it is used. A new page needs a name here and a value in
// Page at the same position.
const char* const kPageNames[] = {"検索", "起動と終了", "ダウンロード", "プライバシー"};

struct SectionRow
{
    Page page;
    // A plain function pointer, so the lambdas of the table cannot capture; what a section needs
    // must come in through module or parent.
    PreferencesSection* (*make)(SharedState& module, QWidget* parent);
};

// The sections of each page, top to bottom. A new section is a class
// deriving from PreferencesSection and one row here.
const SectionRow kSections[] = {
    {kSearchPage,
     [](SharedState&, QWidget* parent) -> PreferencesSection* {
         return new SearchSection(parent);
     }},
    {kStartPage,
     [](SharedState&, QWidget* parent) -> PreferencesSection* {
         return new CheckSection(QStringLiteral("ウィンドウ"),
                                 QStringLiteral("終了したときに開いていたウィンドウを、"
                                                "次の起動で開き直す(&R)"),
                                 SettingKeys::RestoreWindows, parent);
     }},
    {kDownloadPage,
     [](SharedState&, QWidget* parent) -> PreferencesSection* {
         return new DownloadSection(parent);
     }},
    {kPrivacyPage,
     [](SharedState&, QWidget* parent) -> PreferencesSection* {
         return new CheckSection(QStringLiteral("コンテンツのブロック"),
                                 QStringLiteral("広告やトラッカーをブロックする(&B)"),
                                 SettingKeys::BlockContent, parent);
     }},
    {kPrivacyPage,
     [](SharedState& module, QWidget* parent) -> PreferencesSection* {
         // The provider may be unset. PasswordSection accepts a null pointer and then shows the
         // store as unavailable.
         const auto& signIns = module.services().signIns;
         return new PasswordSection(signIns ? signIns() : nullptr, parent);
     }},
    {kPrivacyPage,
     [](SharedState& module, QWidget* parent) -> PreferencesSection* {
         return new ClearDataSection(module, parent);
     }},
};

} // namespace

PreferencesDialog::PreferencesDialog(SharedState& module, QWidget* parent)
    : QDialog(parent), m_module(module)
{
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(QStringLiteral("Tavrolin の設定"));
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PreferencesPages"));
    layout->addWidget(m_pages);
    QList<QVBoxLayout*> columns;
    for (const char* name : kPageNames) {
        // A page with many sections scrolls rather than growing the dialog
        // past the screen.
        auto* scroll = new QScrollArea(m_pages);
        // Lets the page follow the width of the scroll area instead of keeping its own size.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* page = new QWidget(scroll);
        // The number is taken before the column is appended, so the first page is
        // PreferencesPage0.
        page->setObjectName(QStringLiteral("PreferencesPage%1").arg(columns.size()));
        auto* column = new QVBoxLayout(page);
        columns.append(column);
        // The scroll area takes ownership of the page. The page must have its layout by now, or it
        // might not be shown.
        scroll->setWidget(page);
        m_pages->addTab(scroll, QString::fromUtf8(name));
    }
    const SettingsStore* store = module.services().settings;
    for (const SectionRow& row : kSections) {
        // A row for kPrivacyPage has index 3 and lands in the fourth column; rows of the same page
        // stack in table order.
        QVBoxLayout* column = columns[row.page];
        PreferencesSection* section = row.make(module, column->parentWidget());
        column->addWidget(section);
        // Without a store the sections keep the state they were constructed with.
        if (store)
            section->Load(*store);
        m_sections.append(section);
    }
    // Added after all sections so that the free space lies below them and they stay at the top.
    for (QVBoxLayout* column : columns)
        column->addStretch(1);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        if (SaveAll())
            accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(sizeHint().expandedTo(QSize(520, 420)));
}

PreferencesDialog::~PreferencesDialog() = default;

void PreferencesDialog::ShowModal(SharedState& module)
{
    PreferencesDialog dialog(module, module.FrameWindow());
    dialog.exec();
}

QStringList PreferencesDialog::PageNames()
{
    QStringList names;
    for (const char* name : kPageNames)
        names.append(QString::fromUtf8(name));
    return names;
}

bool PreferencesDialog::SaveAll()
{
    SettingsStore* store = m_module.services().settings;
    // With nowhere to write, this counts as done, so OK still closes the dialog.
    if (!store)
        return true;
    MessageBoxes* messages = m_module.services().messages;
    const QString title = QString::fromLatin1(BuildInfo::kTitle);
    // Every section is checked before any is written, so that a refused
    // value leaves the file as it was.
    for (PreferencesSection* section : m_sections) {
        QString problem;
        QWidget* control = section->Check(&problem);
        if (!control)
            continue;
        // The section sits several levels below its tab, inside a scroll area, so the tab is found
        // by ancestry. It has to be in front before the control can usefully take the focus.
        for (int i = 0; i < m_pages->count(); ++i) {
            if (m_pages->widget(i)->isAncestorOf(section))
                m_pages->setCurrentIndex(i);
        }
        if (messages)
            messages->Show(this, title, problem, MessageBoxes::Icon::Warning);
        // Set after the message has closed, so that the user returns to the refused control.
        control->setFocus(Qt::OtherFocusReason);
        // Stops at the first refused value; a second one is reported at the next attempt.
        return false;
    }
    for (PreferencesSection* section : m_sections)
        section->Save(*store);
    // Save hands values to the store, and Flush writes them out. On failure the dialog stays open
    // with the controls as they are.
    if (!store->Flush()) {
        if (messages)
            messages->Show(this, title,
                           QStringLiteral("設定ファイル %1 に書き込めませんでした。\n"
                                          "フォルダーに書き込めるか、空き容量があるかを"
                                          "確かめてください。")
                               .arg(store->Location()),
                           MessageBoxes::Icon::Critical);
        return false;
    }
    return true;
}
