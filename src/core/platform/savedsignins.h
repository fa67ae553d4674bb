#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The sign-ins the engine keeps for sites, as the settings dialog lists and
// deletes them: sites and user names, never a password.
class SavedSignIns : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    enum class Store
    {
        Unknown,
        Available,
        Unavailable
    };
    struct Entry
    {
        QString site; // scheme://host:port
        QString user;
    };

    virtual Store store() const = 0;
    virtual QList<Entry> Entries() const = 0;
    virtual void Remove(const QString& site, const QString& user) = 0;
    virtual void RemoveAll() = 0;

signals:
    // The list or the store's state changed.
    void changed();
};
