#pragma once

#include "core/browser/contentfilter.h"

#include <memory>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

class QThread;
class QWebEngineUrlRequestInfo;
class SettingsStore;

// Blocks the requests of a profile's pages that the ad and tracker lists
// name, and makes the style sheet that hides what their hiding rules name.
// The lists are read on a thread of their own once Load is called; until
// they are in, nothing is blocked.
class ContentBlocker : public QObject
{
    Q_OBJECT

public:
    explicit ContentBlocker(QObject* parent = nullptr);
    ~ContentBlocker() override;

    // Reads the lists (the system's unless others are named) and the
    // public suffixes; a second call while they load does nothing.
    void Load(const QStringList& lists = QStringList());
    bool isReady() const { return m_filter != nullptr; }
    const ContentFilter* filter() const { return m_filter.get(); }

    // The switch and the sites it is off for live in the settings; without
    // a store it is on and the sites last for the run.
    void setSettings(SettingsStore* settings);
    // Reads the switch again (the settings dialog may have changed it).
    void Refresh();
    bool isEnabled() const { return m_enabled; }
    // A private window's blocker reads the settings but writes no site of
    // its pages there: what is turned off there lasts for the run.
    void setKeepsSites(bool keeps) { m_keepsSites = keeps; }

    // The site of a page: its host.
    static QString SiteOf(const QUrl& page);
    bool isOffFor(const QUrl& page) const;
    void SetOffFor(const QUrl& page, bool off);
    // Whether the requests of `page` are filtered now.
    bool BlocksOn(const QUrl& page) const;

    // Called for every request of the profile (the profile's interceptor
    // hands it on).
    void Intercept(QWebEngineUrlRequestInfo& info);
    // Script that adds the hiding style sheet of `page` to each document;
    // empty when nothing is to be hidden there.
    QString HidingScript(const QUrl& page) const;

signals:
    void Ready();
    // A request of the page at `page` (its top document) was not made.
    void RequestBlocked(const QUrl& page);

private:
    void SaveOffSites();

    std::shared_ptr<const ContentFilter> m_filter;
    QThread* m_thread = nullptr;
    bool m_enabled = true;
    SettingsStore* m_settings = nullptr;
    bool m_keepsSites = true;
    QSet<QString> m_offSites;
    // The last page asked about, and whether the lists exempt it.
    mutable QUrl m_exemptPage;
    mutable bool m_exempt = false;
    // The look-up table last written out for a page's script.
    mutable std::shared_ptr<const ContentFilter::Keyed> m_keyedShown;
    mutable QString m_keyedLiteral = QStringLiteral("\"\", 0, []");
};
