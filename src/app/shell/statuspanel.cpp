#include "app/shell/statuspanel.h"

#include "app/platform/twips.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>

namespace {
// Assistive tools see each panel as a static text named by its content.
QAccessibleInterface* PanelAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("StatusPanel") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
    return nullptr;
}
} // namespace

StatusPanel::StatusPanel(int number, int widthTwips, int minimumWidthTwips, QWidget* parent)
    : QFrame(parent), m_number(number), m_width(Twips::ToPixels(widthTwips)),
      m_minimumWidth(Twips::ToPixels(minimumWidthTwips)), m_picture(new QLabel(this)),
      m_text(new QLabel(this))
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(PanelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("Panel%1").arg(number));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    m_picture->setObjectName(QStringLiteral("Picture"));
    m_picture->hide();
    m_text->setObjectName(QStringLiteral("Text"));
    // Status texts come from pages (a hovered link's address): never markup.
    m_text->setTextFormat(Qt::PlainText);
    // A long status text is shortened instead of widening the panel.
    m_text->setMinimumWidth(0);
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_picture);
    layout->addWidget(m_text, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleDescription(tr("ステータス バーのパネル %1").arg(number));
    UpdateAccessibleName();
}

void StatusPanel::SetText(const QString& text)
{
    if (text == m_textValue)
        return;
    m_textValue = text;
    ShowText();
    UpdateAccessibleName();
}

void StatusPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    ShowText();
}

void StatusPanel::ShowText()
{
    const QFontMetrics metrics = m_text->fontMetrics();
    const int room = m_text->contentsRect().width();
    QString shown = m_textValue;
    if (metrics.horizontalAdvance(shown) > room) {
        // "label: detail" keeps its label; the detail (a path, an address)
        // loses its middle, so that its start and its file name both show.
        const qsizetype colon = m_textValue.indexOf(QLatin1String(": "));
        const QString label = colon > 0 ? m_textValue.left(colon + 2) : QString();
        const int rest = room - metrics.horizontalAdvance(label);
        const int few = metrics.horizontalAdvance(QStringLiteral("…xxxx"));
        if (!label.isEmpty() && rest > few) {
            // A path keeps its file name whole where there is room for it.
            const QString detail = m_textValue.mid(colon + 2);
            const QString name = detail.mid(detail.lastIndexOf(u'/') + 1);
            const int nameWidth = metrics.horizontalAdvance(name);
            if (!name.isEmpty() && name != detail && rest - nameWidth > few) {
                // Widths measured apart may add up to a little more together.
                const QString folder = detail.left(detail.size() - name.size());
                for (int width = rest - nameWidth; width > 0; width -= 2) {
                    shown = label + metrics.elidedText(folder, Qt::ElideMiddle, width) + name;
                    if (metrics.horizontalAdvance(shown) <= room)
                        break;
                }
            } else {
                shown = label + metrics.elidedText(detail, Qt::ElideMiddle, rest);
            }
        } else {
            shown = metrics.elidedText(m_textValue, Qt::ElideMiddle, room);
        }
    }
    m_text->setText(shown);
    setToolTip(shown == m_textValue ? QString() : m_textValue);
}

void StatusPanel::SetPicture(const QPixmap& picture)
{
    m_pictureValue = picture;
    m_picture->setPixmap(picture);
    m_picture->setVisible(!picture.isNull());
}

QSize StatusPanel::sizeHint() const
{
    return QSize(m_width, QFrame::sizeHint().height());
}

QSize StatusPanel::minimumSizeHint() const
{
    return QSize(m_minimumWidth, QFrame::minimumSizeHint().height());
}

void StatusPanel::UpdateAccessibleName()
{
    // Screen readers announce the panel by its text; an empty panel by its number.
    setAccessibleName(m_textValue.isEmpty() ? tr("パネル %1").arg(m_number) : m_textValue);
}
