#include "widgets/messageboxes.h"

#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {

// Keeps a box centred on its parent's window while it is open: one asked as
// the frame first shows would stay where the frame was before the window
// manager placed or maximised it.
class CentreOnParent : public QObject
{
public:
    explicit CentreOnParent(QMessageBox& box) : QObject(&box), m_box(box)
    {
        if (QWidget* parent = box.parentWidget()) {
            m_parent = parent->window();
            m_parent->installEventFilter(this);
        }
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        const bool moved = watched == m_parent && (type == QEvent::Move || type == QEvent::Resize ||
                                                   type == QEvent::WindowStateChange);
        if (moved || (watched == &m_box && type == QEvent::Show))
            QTimer::singleShot(0, this, [this] { Centre(); });
        return false;
    }

private:
    void Centre()
    {
        if (!m_parent || !m_parent->isVisible() || !m_box.isVisible())
            return;
        const QSize outer = m_box.frameGeometry().size();
        m_box.move(m_parent->frameGeometry().center() -
                   QPoint(outer.width() / 2, outer.height() / 2));
    }

    QMessageBox& m_box;
    QPointer<QWidget> m_parent;
};

QMessageBox::Icon ToQt(MessageBoxes::Icon icon)
{
    switch (icon) {
    case MessageBoxes::Icon::Information:
        return QMessageBox::Information;
    case MessageBoxes::Icon::Warning:
        return QMessageBox::Warning;
    case MessageBoxes::Icon::Critical:
        return QMessageBox::Critical;
    case MessageBoxes::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void QtMessageBoxes::Show(QWidget* parent, const QString& title, const QString& text, Icon icon)
{
    QMessageBox box(ToQt(icon), title, text, QMessageBox::Ok, parent);
    new CentreOnParent(box);
    // Texts carry file names and page text; none of it is markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtMessageBoxes::Ask(QWidget* parent, const QString& title, const QString& text,
                         Default byDefault)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    new CentreOnParent(box);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(byDefault == Default::Yes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
