#include "engine/passwordstore.h"

#include "core/platform/plainfile.h"
#include "core/platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <qt6keychain/keychain.h>
#include <QUrl>

namespace {

const QString kService = QStringLiteral("Tavrolin");
// The index names sites and users only; far less than this.
constexpr qint64 kMaximumIndexSize = 16 << 20;

// Jobs have no parent and delete themselves once finished: the secret
// store's answer may come after this store has gone, and a job deleted
// while libsecret still holds it is called back all the same.

} // namespace

PasswordStore::PasswordStore(const QString& indexFile, QObject* parent)
    : SavedSignIns(parent), m_indexFile(indexFile)
{
    LoadIndex();
}

PasswordStore::~PasswordStore() = default;

QString PasswordStore::SiteOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return QString();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower() + u':' +
           QString::number(port);
}

QString PasswordStore::KeyOf(const QString& site, const QString& user)
{
    return site + u'\n' + user;
}

void PasswordStore::Probe()
{
    if (m_probing || m_state != State::Unknown)
        return;
    m_probing = true;
    // A read of a key that is never written: "not found" means a store that
    // answers; no store, a locked one the user would not open, or no bus,
    // means none.
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(QStringLiteral("tavrolin-probe"));
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job* done) {
        m_probing = false;
        const QKeychain::Error error = done->error();
        m_state = error == QKeychain::NoError || error == QKeychain::EntryNotFound
                      ? State::Available
                      : State::Unavailable;
        emit stateChanged();
        emit changed();
    });
    job->start();
}

bool PasswordStore::asksToSave() const
{
    return m_state == State::Available &&
           (!m_settings || ReadFlag(*m_settings, SettingKeys::SavePasswords));
}

SavedSignIns::Store PasswordStore::store() const
{
    switch (m_state) {
    case State::Available:
        return Store::Available;
    case State::Unavailable:
        return Store::Unavailable;
    case State::Unknown:
        break;
    }
    return Store::Unknown;
}

QList<SavedSignIns::Entry> PasswordStore::Entries() const
{
    QList<Entry> entries;
    for (const QString& site : Sites()) {
        for (const QString& user : m_users.value(site))
            entries.append({site, user});
    }
    return entries;
}

QStringList PasswordStore::Sites() const
{
    QStringList sites = m_users.keys();
    sites.sort();
    return sites;
}

void PasswordStore::Refuse(const QString& site)
{
    if (site.isEmpty() || m_refused.contains(site))
        return;
    m_refused.append(site);
    WriteIndex();
    emit changed();
}

void PasswordStore::Save(const QString& site, const QString& user, const QString& password,
                         std::function<void(bool)> done)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(KeyOf(site, user));
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this,
            [this, site, user, done](QKeychain::Job* finished) {
                const bool ok = finished->error() == QKeychain::NoError;
                if (ok && !m_users.value(site).contains(user)) {
                    m_users[site].append(user);
                    WriteIndex();
                    emit changed();
                }
                if (done)
                    done(ok);
            });
    job->start();
}

void PasswordStore::Read(const QString& site, const QString& user, QObject* context,
                         std::function<void(bool, const QString&)> done)
{
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(KeyOf(site, user));
    connect(job, &QKeychain::Job::finished, context, [done](QKeychain::Job* finished) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
        const bool found = read->error() == QKeychain::NoError;
        done(found, found ? read->textData() : QString());
    });
    job->start();
}

void PasswordStore::Remove(const QString& site, const QString& user)
{
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(KeyOf(site, user));
    job->start();
    // The index forgets it at once: a secret the store kept against our
    // wish is never offered again.
    QStringList& users = m_users[site];
    users.removeAll(user);
    if (users.isEmpty())
        m_users.remove(site);
    WriteIndex();
    emit changed();
}

void PasswordStore::RemoveAll()
{
    const QHash<QString, QStringList> all = m_users;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        for (const QString& user : it.value())
            Remove(it.key(), user);
    }
}

void PasswordStore::LoadIndex()
{
    // A FIFO or a device in the index's place is not read.
    const PlainFile::Reading file = PlainFile::Read(m_indexFile, kMaximumIndexSize);
    if (file.outcome != PlainFile::Reading::Outcome::Read)
        return;
    const QJsonObject root = QJsonDocument::fromJson(file.bytes).object();
    const QJsonObject sites = root.value(QLatin1String("sites")).toObject();
    for (auto it = sites.begin(); it != sites.end(); ++it) {
        QStringList users;
        for (const QJsonValue& user : it.value().toArray())
            if (user.isString() && !users.contains(user.toString()))
                users.append(user.toString());
        if (!users.isEmpty())
            m_users.insert(it.key(), users);
    }
    for (const QJsonValue& site : root.value(QLatin1String("never")).toArray())
        if (site.isString())
            m_refused.append(site.toString());
}

bool PasswordStore::WriteIndex() const
{
    if (m_indexFile.isEmpty())
        return false;
    QJsonObject sites;
    for (auto it = m_users.cbegin(); it != m_users.cend(); ++it)
        sites.insert(it.key(), QJsonArray::fromStringList(it.value()));
    QJsonObject root;
    root.insert(QLatin1String("sites"), sites);
    root.insert(QLatin1String("never"), QJsonArray::fromStringList(m_refused));
    // QSaveFile would write through a link to a device, or replace what is
    // there; the names stay in memory for this run instead.
    const QFileInfo existing(m_indexFile);
    if ((existing.exists() || existing.isSymLink()) && !PlainFile::IsRegularFile(m_indexFile))
        return false;
    QDir().mkpath(QFileInfo(m_indexFile).absolutePath());
    QSaveFile file(m_indexFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson());
    return file.commit();
}
