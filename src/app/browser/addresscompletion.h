#pragma once

#include "core/platform/browsingdata.h"

#include <QDateTime>
#include <QList>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;
class SharedState;

// The list under the address box while the user types: visited pages and
// favourites whose address or title holds the typed text, most visited and
// most recent first. Down and Up choose an entry, Enter opens it, Esc and a
// click elsewhere close the list. The typed text stays as typed until an
// entry is opened. The box's own list of addresses is not touched.
class AddressCompletion : public QObject
{
    Q_OBJECT

public:
    static constexpr int kShown = 8;

    struct Offer
    {
        QString address;
        QString title;
        bool favorite = false;
    };

    AddressCompletion(SharedState& module, QComboBox& box);
    ~AddressCompletion() override;

    QListWidget* list() const { return m_list; }
    bool isShown() const;
    const QList<Offer>& offers() const { return m_offers; }
    // Fills and shows the list for `text`, or hides it when nothing matches.
    void Update(const QString& text);
    void Hide();

    // The history's offers for `text`, then the favourites' not among them,
    // at most kShown.
    static QList<Offer> OffersFor(const QList<BrowsingData::Address>& visited,
                                  const QList<Offer>& favorites, const QString& text);

signals:
    // The user opened an entry.
    void Chosen(const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(int row);
    void Place();
    const QList<Offer>& Favorites();

    SharedState& m_module;
    QComboBox& m_box;
    // Filtered while the box is destroyed, when neither the box nor the edit
    // may be asked anything: compared as a plain object only.
    QPointer<QObject> m_edit;
    // Becomes a child of the box's window, which may go first.
    QPointer<QListWidget> m_list;
    QList<Offer> m_offers;
    QList<Offer> m_favorites;
    QDateTime m_favoritesRead;
};
