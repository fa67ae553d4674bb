#include "engine/engineprofile.h"

#include "engine/downloadmanager.h"
#include "engine/engineversion.h"
#include "engine/pagepermissions.h"
#include "engine/passwordstore.h"
#include "engine/qtpageprompts.h"
#include "engine/scriptdialogchannel.h"
#include "engineapi/engine.h"
#include "widgets/benchmarkmarks.h"
#include "widgets/designfonts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace {

// The profile has one interceptor: the rule for pages opened from disk
// first, then the ad and tracker lists for what it leaves unchanged.
class ProfileRequests final : public QWebEngineUrlRequestInterceptor
{
public:
    ProfileRequests(LocalFileGuard& files, ContentBlocker& blocker)
        : m_files(files), m_blocker(blocker)
    {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        m_files.interceptRequest(info);
        if (!info.changed())
            m_blocker.Intercept(info);
    }

private:
    LocalFileGuard& m_files;
    ContentBlocker& m_blocker;
};

} // namespace

EngineProfile::EngineProfile(const QString& storageRoot, Storage storage)
    : m_storageRoot(storageRoot), m_storage(storage),
      m_qtPrompts(std::make_unique<QtPagePrompts>()), m_prompts(m_qtPrompts.get()),
      m_scriptDialogs(std::make_unique<ScriptDialogChannel>())
{}

EngineProfile::~EngineProfile() = default;

PasswordStore* EngineProfile::passwords()
{
    if (isOffTheRecord())
        return m_sharedPasswords;
    if (!m_passwords) {
        const QString index =
            m_storageRoot.isEmpty()
                ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                      QStringLiteral("/signins.json")
                : QDir(m_storageRoot).filePath(QStringLiteral("signins.json"));
        m_passwords = std::make_unique<PasswordStore>(index);
        if (m_profile)
            m_passwords->Probe();
    }
    return m_passwords.get();
}

QString EngineProfile::storagePath() const
{
    if (!m_storageRoot.isEmpty())
        return QDir(m_storageRoot).filePath(QStringLiteral("data"));
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/WebEngine");
}

QString EngineProfile::cachePath() const
{
    if (!m_storageRoot.isEmpty())
        return QDir(m_storageRoot).filePath(QStringLiteral("cache"));
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/WebEngine");
}

namespace {

// The sites' storage in the engine's folder: what "site data" means besides
// the cookies.
const char* const kSiteStorage[] = {"Local Storage",  "Session Storage", "IndexedDB",
                                    "Service Worker", "databases",       "File System",
                                    "WebStorage",     "shared_proto_db"};

} // namespace

void EngineProfile::ClearData(int kinds)
{
    if (kinds & EngineData::Permissions) {
        m_refusals.Clear();
        if (m_profile)
            ForgetAnswers(m_profile.get());
    }
    if (kinds & EngineData::CookiesAndSiteData) {
        profile()->cookieStore()->deleteAllCookies();
        m_cookies.clear();
        if (!isOffTheRecord()) {
            QDir().mkpath(storagePath());
            const QString path = QDir(storagePath()).filePath(QLatin1String(kClearSiteDataNote));
            // Opening a FIFO planted there would wait for a reader.
            if (QFileInfo(path).isSymLink() ||
                (QFileInfo::exists(path) && !QFileInfo(path).isFile()))
                QFile::remove(path);
            QFile note(path);
            if (note.open(QIODevice::WriteOnly))
                note.write("The sites' storage here is removed at the next start.\n");
        }
    }
    if (kinds & EngineData::Cache) {
        profile()->clearHttpCache();
#if !TAVROLIN_ENGINE_AT_LEAST(6, 7)
        // This engine does not say when it is done; the removal of a usual
        // cache ends within a second, of a large one within some seconds.
        // Setting a cookie again as it is changes nothing.
        for (const int ms : {100, 500, 1000, 2000, 5000, 15000, 40000})
            QTimer::singleShot(ms, m_profile.get(), [this] { RestoreCookies(); });
#endif
    }
}

namespace {

QString CookieKey(const QNetworkCookie& cookie)
{
    return QString::fromUtf8(cookie.name()) + QLatin1Char('\n') + cookie.domain() +
           QLatin1Char('\n') + cookie.path();
}

} // namespace

void EngineProfile::KeepCookies()
{
    QWebEngineCookieStore* store = m_profile->cookieStore();
    // Removed before added again when a site changes a cookie.
    QObject::connect(
        store, &QWebEngineCookieStore::cookieAdded, m_profile.get(),
        [this](const QNetworkCookie& cookie) { m_cookies.insert(CookieKey(cookie), cookie); });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, m_profile.get(),
                     [this](const QNetworkCookie& cookie) { m_cookies.remove(CookieKey(cookie)); });
#if TAVROLIN_ENGINE_AT_LEAST(6, 7)
    QObject::connect(m_profile.get(), &QWebEngineProfile::clearHttpCacheCompleted, m_profile.get(),
                     [this] { RestoreCookies(); });
#endif
}

void EngineProfile::RestoreCookies()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QWebEngineCookieStore* store = m_profile->cookieStore();
    const QList<QNetworkCookie> kept = m_cookies.values();
    for (QNetworkCookie cookie : kept) {
        if (!cookie.isSessionCookie() && cookie.expirationDate() <= now)
            continue;
        // A domain without its dot is the host's alone; naming it in the
        // cookie would make it the whole domain's.
        QString host = cookie.domain();
        if (host.startsWith(QLatin1Char('.')))
            host.remove(0, 1);
        else
            cookie.setDomain(QString());
        QUrl origin;
        origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
        origin.setHost(host);
        origin.setPath(cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path());
        store->setCookie(cookie, origin);
    }
}

QWebEngineProfile* EngineProfile::profile()
{
    if (m_profile)
        return m_profile.get();
    QDir storage(storagePath());
    if (!isOffTheRecord() && storage.exists(QLatin1String(kClearSiteDataNote))) {
        for (const char* folder : kSiteStorage) {
            QDir inside(storage.filePath(QLatin1String(folder)));
            if (inside.exists())
                inside.removeRecursively();
        }
        storage.remove(QLatin1String(kClearSiteDataNote));
    }
    ScriptDialogChannel::RegisterScheme();
    if (isOffTheRecord()) {
        // A profile without a name is the engine's off-the-record one.
        m_profile = std::make_unique<QWebEngineProfile>();
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    } else {
        m_profile = std::make_unique<QWebEngineProfile>(QStringLiteral("Tavrolin"));
        m_profile->setPersistentStoragePath(storagePath());
        m_profile->setCachePath(cachePath());
        m_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        // Cookies the site marks as lasting survive a restart; session
        // cookies do not.
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    }
    KeepCookies();
    // Sites that choose their language by the request serve Japanese first.
    m_profile->setHttpAcceptLanguage(QStringLiteral("ja,en-US;q=0.8,en;q=0.6"));
    KeepAnswersForThisRun(m_profile.get());
    m_profile->setDownloadPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    // Pages that name no font, or a generic one, get the designed faces' stand-ins.
    QWebEngineSettings* settings = m_profile->settings();
    const QString gothic = DesignFonts::Installed(DesignFonts::kPGothic);
    settings->setFontFamily(QWebEngineSettings::StandardFont, gothic);
    settings->setFontFamily(QWebEngineSettings::SansSerifFont, gothic);
    settings->setFontFamily(QWebEngineSettings::SerifFont,
                            DesignFonts::Installed(DesignFonts::kPMincho));
    settings->setFontFamily(QWebEngineSettings::FixedFont,
                            DesignFonts::Installed(DesignFonts::kGothic));
    // Script may open a window only right after a user action: pop-ups that
    // no click started are blocked by the engine.
    m_profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // A page opened from disk reads none of the user's other files, which it
    // could send to any site; the engine's own switch for that would also
    // refuse the pictures and styles beside a saved page.
    m_requests = std::make_unique<ProfileRequests>(m_localFiles, m_blocker);
    m_profile->setUrlRequestInterceptor(m_requests.get());
    m_profile->installUrlSchemeHandler(ScriptDialogChannel::Scheme(), m_scriptDialogs.get());
    // Newer engines leave a page's own scripts out of its frames that run in
    // another process (another site, a sandbox of its own) and give them the
    // profile's; older ones the other way round. Pages put it in too.
    QWebEngineScript dialogs;
    dialogs.setName(QStringLiteral("tavrolin-script-dialogs"));
    dialogs.setSourceCode(m_scriptDialogs->PageScript());
    dialogs.setInjectionPoint(QWebEngineScript::DocumentCreation);
    dialogs.setWorldId(QWebEngineScript::MainWorld);
    dialogs.setRunsOnSubFrames(true);
    m_profile->scripts()->insert(dialogs);
    m_blocker.Load(m_contentLists);
    // A video's full-screen button; the view that covers the screen leaves
    // it on Esc.
    m_profile->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    // PDFs show in the window in the engine's own viewer, the only plug-in
    // the engine has. The engine's printing leaves the document out, so the
    // window prints and saves the PDF itself (EngineWebView::Print,
    // SaveShownFile).
    m_profile->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    m_profile->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    if (m_downloads)
        m_downloads->Attach(m_profile.get());
    // The secret store's first call starts a D-Bus thread of GLib's that
    // reads the environment while the engine, as it starts, changes it: the
    // store is asked once the engine is up.
    if (m_passwords)
        m_passwords->Probe();
    Bench::Mark("profile");
    return m_profile.get();
}

void EngineProfile::setPrompts(PagePrompts* prompts)
{
    m_prompts = prompts ? prompts : m_qtPrompts.get();
}

void EngineProfile::setDownloadManager(DownloadManager* downloads)
{
    m_downloads = downloads;
    if (m_profile && m_downloads)
        m_downloads->Attach(m_profile.get());
}
