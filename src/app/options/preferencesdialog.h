#pragma once

#include <QDialog>
#include <QList>

class PreferencesSection;
class SharedState;
class QDialogButtonBox;
class QTabWidget;

// 「Tavrolin の設定」: the program's own settings beyond the designed options
// dialog, kept in the settings file's section [Browser]. Its pages are built
// from the section table in preferencesdialog.cpp.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreferencesDialog(SharedState& module, QWidget* parent = nullptr);
    ~PreferencesDialog() override;

    // Creates the dialog over the frame, shows it modally and destroys it
    // once it has closed.
    static void ShowModal(SharedState& module);

    // Page names, in order: 検索, 起動と終了, ダウンロード, プライバシー.
    static QStringList PageNames();

    QTabWidget* pages() const { return m_pages; }
    const QList<PreferencesSection*>& sections() const { return m_sections; }
    // Writes every section and flushes the store; false, after telling the
    // user and showing the control to put right, when a value cannot be
    // taken or the file cannot be written.
    bool SaveAll();

private:
    SharedState& m_module;
    QTabWidget* m_pages = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QList<PreferencesSection*> m_sections;
};
