#pragma once

#include "app/options/preferencessection.h"

#include <QDateTime>

class SharedState;
class QComboBox;
class QLabel;
class QPushButton;

// 閲覧データの消去: the history, the cookies and site data, the cache, the
// sites' permission answers and the download list, of a chosen time. The
// engine keeps no times for its data, so cookies, cache and answers go for
// every time; the section says so.
class ClearDataSection : public PreferencesSection
{
    Q_OBJECT

public:
    enum Span
    {
        kLastHour,
        kLastDay,
        kLastWeek,
        kAllTime,
    };

    ClearDataSection(SharedState& module, QWidget* parent);

    void Load(const SettingsStore& store) override;
    void Save(SettingsStore& store) override;

    QComboBox* span() const { return m_span; }
    QCheckBox* history() const { return m_history; }
    QCheckBox* cookies() const { return m_cookies; }
    QCheckBox* cache() const { return m_cache; }
    QCheckBox* permissions() const { return m_permissions; }
    QCheckBox* downloads() const { return m_downloads; }
    QPushButton* clearButton() const { return m_clear; }

    // The start of `span` before `now`; invalid for all time.
    static QDateTime Since(Span span, const QDateTime& now);
    // Clears what is ticked, after asking.
    void Clear();

private:
    void UpdateButton();

    SharedState& m_module;
    QComboBox* m_span = nullptr;
    QCheckBox* m_history = nullptr;
    QCheckBox* m_cookies = nullptr;
    QCheckBox* m_cache = nullptr;
    QCheckBox* m_permissions = nullptr;
    QCheckBox* m_downloads = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_done = nullptr;
};
