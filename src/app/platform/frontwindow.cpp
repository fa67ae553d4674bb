#include "app/platform/frontwindow.h"

#include <cstring>
#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// A window manager that follows the desktop conventions names itself on the
// root window.
bool WindowManagerRuns(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    const bool runs = reply && xcb_get_property_value_length(reply) > 0;
    free(reply);
    return runs;
}

void SendClientMessage(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                       xcb_atom_t type, quint8 format, const void* data)
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = format;
    event.window = window;
    event.type = type;
    memcpy(event.data.data8, data, sizeof event.data.data8);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                       XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&event));
}

// The startup-notification protocol: the start's busy feedback ends with a
// "remove" message, sent in pieces of 20 bytes.
void SendStartupRemove(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                       const QString& startupId)
{
    QByteArray id = startupId.toLatin1();
    id.replace('\\', "\\\\").replace('"', "\\\"");
    const QByteArray text = "remove: ID=\"" + id + "\"" + '\0';
    const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < text.size(); at += 20) {
        char piece[20] = {};
        memcpy(piece, text.constData() + at, size_t(qMin<qsizetype>(20, text.size() - at)));
        SendClientMessage(connection, root, window, at == 0 ? begin : more, 8, piece);
    }
}

// On X11 the window manager weighs an activation by the time of the user's
// action; the startup id carries the time of the click that made the start.
void ActivateForStartup(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                        const QString& startupId)
{
    const QByteArray id = startupId.toLatin1();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        Atom(connection, "_NET_STARTUP_ID"), Atom(connection, "UTF8_STRING"), 8,
                        static_cast<quint32>(id.size()), id.constData());
    if (const std::optional<quint32> time = StartupIdTime(startupId)) {
        // Source 1: a request of the program itself, on the user's behalf.
        const quint32 data[5] = {1, *time, 0, 0, 0};
        SendClientMessage(connection, root, window, Atom(connection, "_NET_ACTIVE_WINDOW"), 32,
                          data);
    }
    SendStartupRemove(connection, root, window, startupId);
}

} // namespace

std::optional<quint32> StartupIdTime(const QString& startupId)
{
    const qsizetype at = startupId.lastIndexOf(QLatin1String("_TIME"));
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    if (!ok || time == 0)
        return std::nullopt;
    return time;
}

void BringWindowToFront(QWidget* window, const QString& activationToken)
{
    if (!window || !window->isVisible())
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    // Qt's Wayland activation takes the token from here, once.
    if (!activationToken.isEmpty() && QGuiApplication::platformName().startsWith(u"wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toLatin1());
    // Under a window manager this asks it, which weighs the request against
    // what the user does; that is its to decide.
    window->activateWindow();

    // With no window manager, Qt sets the focus itself, stamped with the time
    // of the last event the program saw; the server ignores a focus change
    // older than the last one, so the focus is set at the server's own time.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    if (WindowManagerRuns(connection, screen->root)) {
        if (!activationToken.isEmpty())
            ActivateForStartup(connection, screen->root, static_cast<xcb_window_t>(window->winId()),
                               activationToken);
        xcb_flush(connection);
        return;
    }
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT,
                        static_cast<xcb_window_t>(window->winId()), XCB_CURRENT_TIME);
    xcb_flush(connection);
}
