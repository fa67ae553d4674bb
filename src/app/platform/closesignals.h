#pragma once

#include <functional>
#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT ask the program to close: the first one runs
// `close` on the event loop, as a click on the close box would; a second one
// ends the program at once, by the signal's default action. The handler only
// writes a byte to a socket pair, the one thing a signal handler may safely
// do; a socket notifier reads it on the user-interface thread. One instance
// at a time; destroying it gives the signals their earlier handling back.
class CloseSignals : public QObject
{
    Q_OBJECT

public:
    explicit CloseSignals(std::function<void()> close, QObject* parent = nullptr);
    ~CloseSignals() override;

    // Whether the handlers are in place (a socket pair could be made).
    bool IsActive() const { return m_notifier != nullptr; }

private:
    void Received();

    std::function<void()> m_close;
    QSocketNotifier* m_notifier = nullptr;
};
