#pragma once

#include "core/browser/refusalmemory.h"
#include "engine/contentblocker.h"
#include "engine/enginehangwatch.h"
#include "engine/localfileguard.h"

#include <memory>
#include <QHash>
#include <QNetworkCookie>
#include <QPointer>
#include <QString>
#include <QStringList>

class DownloadManager;
class ScriptDialogChannel;
class PagePrompts;
class PasswordStore;
class QWebEngineProfile;
class QWebEngineUrlRequestInterceptor;

// The program's one engine profile. It is made on first use, so that nothing
// touches the engine before it is needed, and it must outlive every page.
class EngineProfile
{
public:
    enum class Storage
    {
        OnDisk,
        // Cookies, cache and site data in memory only, for as long as the
        // profile lives.
        OffTheRecord
    };

    // With an empty root the engine keeps its site data and cache in the
    // user's standard data and cache folders; tests pass a temporary folder.
    explicit EngineProfile(const QString& storageRoot = QString(),
                           Storage storage = Storage::OnDisk);
    ~EngineProfile();
    EngineProfile(const EngineProfile&) = delete;
    EngineProfile& operator=(const EngineProfile&) = delete;

    QWebEngineProfile* profile();
    bool isCreated() const { return m_profile != nullptr; }
    bool isOffTheRecord() const { return m_storage == Storage::OffTheRecord; }

    QString storagePath() const;
    QString cachePath() const;

    // Clears the data of the kinds given (EngineData flags): the cookies at
    // once, and the sites' storage, which the engine keeps open while it
    // runs, by a note that has the next start of an on-disk profile remove
    // it before the engine opens it; the cache; the permission answers.
    void ClearData(int kinds);
    // The note ClearData leaves in the storage folder.
    static constexpr const char* kClearSiteDataNote = "clear-site-data";

    // The questions pages put to the user; the Qt dialogs unless replaced.
    PagePrompts& prompts() const { return *m_prompts; }
    void setPrompts(PagePrompts* prompts);
    // Handles the downloads of every page; may be set before or after the
    // profile exists.
    void setDownloadManager(DownloadManager* downloads);
    // Permissions the user refused, for the rest of the run.
    RefusalMemory& refusals() { return m_refusals; }
    // Blocks ads and trackers in the profile's pages; its lists start to
    // load when the profile is made.
    ContentBlocker& contentBlocker() { return m_blocker; }
    // Lists of the blocker other than the system's (tests); before profile().
    void setContentLists(const QStringList& lists) { m_contentLists = lists; }
    // Where the pages' alert, confirm and prompt wait for the user.
    ScriptDialogChannel& scriptDialogs() { return *m_scriptDialogs; }
    // What the pages have asked the user and still waits for an answer.
    OpenQuestions& questions() { return m_questions; }
    // The sign-ins of sites. An on-disk profile keeps its own, with its index
    // beside the engine's data; a private one uses the store it is handed,
    // for filling only: nothing is saved from it.
    PasswordStore* passwords();
    void sharePasswords(PasswordStore* passwords) { m_sharedPasswords = passwords; }

private:
    // The engine builds a new network context when it has cleared the cache,
    // and that context reads the cookies back from its database: the session
    // cookies, and those set in the last seconds, are not there. The cookies
    // of the run are kept here and set again then.
    void KeepCookies();
    void RestoreCookies();

    QString m_storageRoot;
    Storage m_storage = Storage::OnDisk;
    std::unique_ptr<PagePrompts> m_qtPrompts;
    PagePrompts* m_prompts = nullptr;
    QPointer<DownloadManager> m_downloads;
    RefusalMemory m_refusals;
    OpenQuestions m_questions;
    // Before the profile, which uses them until it goes.
    LocalFileGuard m_localFiles;
    ContentBlocker m_blocker;
    QStringList m_contentLists;
    std::unique_ptr<QWebEngineUrlRequestInterceptor> m_requests;
    std::unique_ptr<ScriptDialogChannel> m_scriptDialogs;
    std::unique_ptr<PasswordStore> m_passwords;
    PasswordStore* m_sharedPasswords = nullptr;
    // By name, domain and path, as the engine tells them; in memory only.
    QHash<QString, QNetworkCookie> m_cookies;
    std::unique_ptr<QWebEngineProfile> m_profile;
};
