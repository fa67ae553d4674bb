#pragma once

#include <optional>
#include <QString>

class QWidget;

// Raises a top-level window above the other programs' windows and gives it
// the keyboard, restoring it when it is minimised: what a start handing its
// addresses to the running program expects of it. `activationToken` is that
// start's desktop token (XDG_ACTIVATION_TOKEN on Wayland, DESKTOP_STARTUP_ID
// on X11): with it the desktop lets the window come forward as the window
// the user just started, and ends the start's busy feedback.
void BringWindowToFront(QWidget* window, const QString& activationToken = QString());

// The X server time of the user's action that an X11 startup id carries
// after "_TIME", as launchers write it; nullopt when it carries none.
std::optional<quint32> StartupIdTime(const QString& startupId);
