#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Keeps `child` filling its parent. While the parent is cut away entirely
// by the widgets it sits in (a window arranged down to its title bar), the
// child keeps its size: a drawing widget renders itself anew at every
// resize, and a hundred windows tiled would render a hundred pages no one
// can see. The child takes the parent's size as soon as any of it can be
// seen again.
class FillWhenSeen : public QObject
{
    Q_OBJECT

public:
    FillWhenSeen(QWidget& child, QObject* parent = nullptr);

    // No part of `widget` lies within every widget it sits in, up to its
    // window.
    static bool CutAway(const QWidget& widget);

    // The child waits for its parent to be seen.
    bool Waiting() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fit();
    void WatchAncestors(bool watch);

    QPointer<QWidget> m_child;
    QPointer<QWidget> m_parent;
    QList<QPointer<QWidget>> m_watched;
};
