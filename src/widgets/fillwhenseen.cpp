#include "widgets/fillwhenseen.h"

#include <QEvent>

FillWhenSeen::FillWhenSeen(QWidget& child, QObject* parent)
    : QObject(parent), m_child(&child), m_parent(child.parentWidget())
{
    if (!m_parent)
        return;
    m_parent->installEventFilter(this);
    Fit();
}

bool FillWhenSeen::CutAway(const QWidget& widget)
{
    QRect seen = widget.rect();
    const QWidget* inner = &widget;
    for (const QWidget* outer = widget.parentWidget(); outer && !inner->isWindow();
         inner = outer, outer = outer->parentWidget()) {
        seen = seen.translated(inner->pos()) & outer->rect();
        if (seen.isEmpty())
            return true;
    }
    return seen.isEmpty();
}

bool FillWhenSeen::Waiting() const
{
    return !m_watched.isEmpty();
}

bool FillWhenSeen::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::ParentChange:
        Fit();
        break;
    default:
        break;
    }
    return false;
}

void FillWhenSeen::Fit()
{
    if (!m_child || !m_parent)
        return;
    const QRect target = m_parent->rect();
    // A child never placed would size itself to its hint when shown.
    if (m_child->geometry() == target && m_child->testAttribute(Qt::WA_Resized)) {
        WatchAncestors(false);
        return;
    }
    // Hidden, the child takes its size without rendering; only a shown one
    // that no one can see waits.
    if (m_parent->isVisible() && CutAway(*m_parent)) {
        WatchAncestors(true);
        return;
    }
    WatchAncestors(false);
    m_child->setGeometry(target);
}

void FillWhenSeen::WatchAncestors(bool watch)
{
    // Any of them moved or resized may bring the parent into sight.
    QList<QPointer<QWidget>> chain;
    if (watch) {
        for (QWidget* outer = m_parent->parentWidget(); outer; outer = outer->parentWidget()) {
            chain.append(outer);
            if (outer->isWindow())
                break;
        }
    }
    // The parent may have been moved to another window meanwhile.
    if (chain == m_watched)
        return;
    for (const QPointer<QWidget>& widget : std::as_const(m_watched)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_watched = chain;
    for (const QPointer<QWidget>& widget : std::as_const(m_watched))
        widget->installEventFilter(this);
}
