#pragma once

#include "core/platform/savedsignins.h"
#include <functional>
#include <QHash>

#include <QObject>
#include <QString>
#include <QStringList>

class QUrl;
class SettingsStore;

// Sign-ins of sites: the passwords live in the desktop's secret store
// (QtKeychain), never in a file of ours; the index file beside the engine's
// data names only the sites, their user names and the sites the user never
// wants asked about. Every secret store call is asynchronous.
class PasswordStore : public SavedSignIns
{
    Q_OBJECT

public:
    enum class State
    {
        Unknown,
        Available,
        Unavailable
    };

    explicit PasswordStore(const QString& indexFile, QObject* parent = nullptr);
    ~PasswordStore() override;

    // Scheme, host and port: what a sign-in belongs to; empty for an
    // address no sign-in is kept for (no http or https).
    static QString SiteOf(const QUrl& url);

    // Asks the secret store whether it answers; stateChanged follows.
    void Probe();
    State state() const { return m_state; }
    // The program's switch ([Browser] Save Passwords); without settings on.
    void setSettings(SettingsStore* settings) { m_settings = settings; }
    bool asksToSave() const;

    QStringList Users(const QString& site) const { return m_users.value(site); }
    QStringList Sites() const;
    bool Refused(const QString& site) const { return m_refused.contains(site); }
    void Refuse(const QString& site);

    // `done` gets whether the secret store took it.
    void Save(const QString& site, const QString& user, const QString& password,
              std::function<void(bool)> done = {});
    // `done` gets the password, or nothing when the store has none; it is
    // not called once `context` is gone.
    void Read(const QString& site, const QString& user, QObject* context,
              std::function<void(bool found, const QString& password)> done);
    void Remove(const QString& site, const QString& user) override;
    void RemoveAll() override;

    // For the settings dialog.
    Store store() const override;
    QList<Entry> Entries() const override;

signals:
    void stateChanged();

private:
    void LoadIndex();
    bool WriteIndex() const;
    static QString KeyOf(const QString& site, const QString& user);

    QString m_indexFile;
    State m_state = State::Unknown;
    bool m_probing = false;
    SettingsStore* m_settings = nullptr;
    QHash<QString, QStringList> m_users;
    QStringList m_refused;
};
