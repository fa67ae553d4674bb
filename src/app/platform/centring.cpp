/*
 * Centres a window on its screen, or on the primary one if it has none.
 */
#include "app/platform/centring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QPoint CentredPosition(const QRect& screen, const QSize& outer)
{
    // An 800-wide window on a 1920-wide screen starting at 1920 lands at 1920 + 560 = 2480.
    return {screen.x() + (screen.width() - outer.width()) / 2,
            screen.y() + (screen.height() - outer.height()) / 2};
}

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // move() places the outer frame of a top-level window.
    window->move(CentredPosition(screen->geometry(), window->frameGeometry().size()));
}
