/*
 * Offers addresses under the address box while the user types. Each edit runs Update, which asks
 * the browsing data for visited addresses, adds matching favourites through OffersFor, and fills
 * and places the list. Row n of the list stands for m_offers[n], so the two must be changed
 * together. A click or Enter on a row goes through Choose, which hides the list and emits Chosen.
 * The keyboard stays with the line edit throughout, and eventFilter steers the list from there.
 */
#include "app/browser/addresscompletion.h"

#include "app/favorites/frmurl.h"
#include "app/platform/sharedstate.h"
#include "core/browser/hostdisplay.h"
#include "core/favorites/shortcutfile.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QUrl>

namespace {

// The favourites are read again once they are this old.
constexpr qint64 kFavoritesFreshMs = 10000;
// Far more than a Favorites folder holds; a folder with more is cut short.
constexpr int kMostFavorites = 5000;

// The caller passes folded already case-folded, so that it is done once and not again for every
// favourite.
bool Holds(const AddressCompletion::Offer& offer, const QString& folded)
{
    return offer.address.toCaseFolded().contains(folded) ||
           offer.title.toCaseFolded().contains(folded);
}

} // namespace

// The box is the parent of this object, so the reference to it stays good for as long as this
// object is in normal use. The list has no parent until Place gives it one.
AddressCompletion::AddressCompletion(SharedState& module, QComboBox& box)
    : QObject(&box), m_module(module), m_box(box)
{
    // Placed over the window the box is in once shown; a widget of that
    // window, so that it never takes the activation or the focus from the box.
    m_list = new QListWidget;
    m_list->hide();
    m_list->setObjectName(QStringLiteral("AddressCompletion"));
    m_list->setAccessibleName(QStringLiteral("アドレスの候補"));
    // A click that took the focus would send the edit a FocusOut, which hides the list before the
    // click could choose a row.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    // Place makes the list exactly as high as its rows, so there is nothing to scroll to; long
    // lines are elided instead.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Choose(m_list->row(item)); });
    QLineEdit* edit = box.lineEdit();
    m_edit = edit;
    edit->installEventFilter(this);
    // Only what the user types: text set by a navigation offers nothing.
    connect(edit, &QLineEdit::textEdited, this, &AddressCompletion::Update);
}

AddressCompletion::~AddressCompletion()
{
    // The list is not a child of this object, and if it was never placed it has no parent at all,
    // so it is deleted here.
    delete m_list;
}

bool AddressCompletion::isShown() const
{
    return m_list && m_list->isVisible();
}

// Visited addresses come first, in the order given, and favourites take the places left, up to
// kShown in all. The visited ones are not matched against the text again: the caller has to pass
// only those that fit.
QList<AddressCompletion::Offer>
AddressCompletion::OffersFor(const QList<BrowsingData::Address>& visited,
                             const QList<Offer>& favorites, const QString& text)
{
    QList<Offer> offers;
    QSet<QString> known;
    for (const BrowsingData::Address& entry : visited) {
        if (offers.size() == kShown)
            return offers;
        offers.append({entry.address, entry.title, false});
        known.insert(entry.address);
    }
    const QString folded = text.trimmed().toCaseFolded();
    // Every string contains the empty string, so without this return blank text would offer every
    // favourite.
    if (folded.isEmpty())
        return offers;
    for (const Offer& favorite : favorites) {
        if (offers.size() == kShown)
            break;
        // A favourite whose address is already listed is left out. The comparison is exact, so
        // addresses that differ only in a final slash get a row each.
        if (!known.contains(favorite.address) && Holds(favorite, folded)) {
            offers.append(favorite);
            known.insert(favorite.address);
        }
    }
    return offers;
}

// Returns a reference to the cached list, which the next call may clear and fill again.
const QList<AddressCompletion::Offer>& AddressCompletion::Favorites()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (m_favoritesRead.isValid() && m_favoritesRead.msecsTo(now) < kFavoritesFreshMs)
        return m_favorites;
    // The time is noted before reading and whatever the outcome, so an empty or absent folder is
    // also not searched again at each keystroke. An age of 9999 ms still uses the cache; 10000 ms
    // reads again.
    m_favoritesRead = now;
    m_favorites.clear();
    const QString folder = frmURL::FavoritesFolder(m_module.WindowsDir);
    QDirIterator files(folder, {QStringLiteral("*.url"), QStringLiteral("*.URL")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext() && m_favorites.size() < kMostFavorites) {
        const QString path = files.next();
        const ShortcutFile::Reading reading = ShortcutFile::Read(path);
        // Files without a usable address are skipped and do not count towards kMostFavorites. The
        // title is the file name less its last suffix: "a.b.url" gives "a.b".
        if (reading.outcome == ShortcutFile::Reading::Outcome::Address &&
            !reading.url.trimmed().isEmpty())
            m_favorites.append({reading.url.trimmed(), QFileInfo(path).completeBaseName(), true});
    }
    return m_favorites;
}

void AddressCompletion::Update(const QString& text)
{
    if (!m_list)
        return;
    BrowsingData* data = m_module.services().data;
    // Without browsing data the list is made from favourites alone.
    const QList<BrowsingData::Address> visited =
        data ? data->Complete(text, kShown) : QList<BrowsingData::Address>();
    // For blank text the favourites could not match anyway, so the folder is not read.
    m_offers = OffersFor(visited, text.trimmed().isEmpty() ? QList<Offer>() : Favorites(), text);
    // Without the focus no FocusOut would come to close the list, so it is not opened.
    if (m_offers.isEmpty() || !m_box.lineEdit()->hasFocus()) {
        Hide();
        return;
    }
    m_list->clear();
    for (const Offer& offer : m_offers) {
        // This form is for display only; Choose emits the stored address, not this text.
        const QString shown = HostDisplay::Address(QUrl(offer.address));
        QString line = offer.title.isEmpty() ? shown : offer.title + QStringLiteral(" — ") + shown;
        if (offer.favorite)
            line = QStringLiteral("☆ ") + line;
        auto* item = new QListWidgetItem(line, m_list);
        item->setToolTip(shown);
        item->setData(Qt::AccessibleTextRole,
                      offer.favorite ? QStringLiteral("お気に入り: ") + line : line);
    }
    // With no row current, Enter still goes to the edit with the text as typed until an arrow key
    // picks a row.
    m_list->setCurrentRow(-1);
    // Placing needs the filled rows for the height, and setParent hides a widget, so it comes
    // after the filling and before show.
    Place();
    m_list->show();
}

void AddressCompletion::Place()
{
    QWidget* top = m_box.window();
    if (m_list->parentWidget() != top)
        m_list->setParent(top);
    const int rows = m_list->count();
    // The size hint is -1 when there is no row to measure; the font height then serves as an
    // estimate.
    const int rowHeight = m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0)
                                                        : m_list->fontMetrics().height() + 4;
    const QPoint below = m_box.mapTo(top, QPoint(0, m_box.height()));
    // At least 360 pixels wide, but kept inside the window's right edge. A box 200 wide at x = 100
    // in a window 400 wide gives min(360, 300) = 300.
    const int width = qMax(1, qMin(qMax(m_box.width(), 360), top->width() - below.x()));
    m_list->setGeometry(below.x(), below.y(), width, rows * rowHeight + 2 * m_list->frameWidth());
    m_list->raise();
}

void AddressCompletion::Hide()
{
    if (isShown())
        m_list->hide();
}

void AddressCompletion::Choose(int row)
{
    if (row < 0 || row >= m_offers.size())
        return;
    // Copied before the signal goes out, so a receiver that causes m_offers to be refilled does
    // not change the address it was given.
    const QString address = m_offers[row].address;
    Hide();
    emit Chosen(address);
}

// Acts only while the list is shown; otherwise each key reaches the edit unchanged. Returning true
// keeps a key from the edit.
bool AddressCompletion::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_edit || watched != m_edit || !isShown())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int count = m_list->count();
        switch (key->key()) {
        case Qt::Key_Down:
            // Row -1, nothing picked, is one stop of the cycle. With three rows Down goes -1, 0,
            // 1, 2, -1, and Up goes the other way round.
            m_list->setCurrentRow(m_list->currentRow() + 1 < count ? m_list->currentRow() + 1 : -1);
            return true;
        case Qt::Key_Up:
            m_list->setCurrentRow(m_list->currentRow() < 0 ? count - 1 : m_list->currentRow() - 1);
            return true;
        case Qt::Key_Escape:
            Hide();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With a row picked the key is consumed, so the edit does not also act on the typed
            // text. With none, the list closes and the key goes on to the edit.
            if (m_list->currentRow() >= 0) {
                Choose(m_list->currentRow());
                return true;
            }
            Hide();
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The event is not consumed, as the edit needs it for its own handling.
        Hide();
    }
    return QObject::eventFilter(watched, event);
}
