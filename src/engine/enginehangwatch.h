#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class EnginePage;
class EngineProfile;
class QWebEnginePage;
class QWidget;

// The questions that pages have put to the user and that wait for an
// answer. The engine asks them from inside its own work, which then waits
// for the answer: no page of the program answers meanwhile, so its silence
// says nothing of whether it hangs.
class OpenQuestions : public QObject
{
    Q_OBJECT

public:
    void Begin() { ++m_open; }
    void End();
    bool Open() const { return m_open > 0; }

signals:
    // The last open question was answered.
    void AllAnswered();

private:
    int m_open = 0;
};

// Notices a page that has stopped answering. The engine gives no sign of a
// hung renderer, so a check is sent to the page (a script that does
// nothing) when the user acts on it or its window closes; while no answer
// comes, the page counts as not answering. After the user's input the user
// is asked, a while later, whether to stop it.
//
// Windows of one site share a renderer process: a page that loops freezes
// them all. Stopping it ends that process, so each of them shows the crash
// page and loads again on F5.
class EngineHangWatch : public QObject
{
    Q_OBJECT

public:
    // How long a check may go unanswered before the user is asked.
    static constexpr int kAskAfterMs = 5000;

    EngineHangWatch(EnginePage& page, EngineProfile& engine);

    // Sends a check unless one is under way, or the page cannot answer
    // (frozen, a script dialog open, no renderer yet).
    void Ping();
    // The user acted on the page: a check, and the question if it goes
    // unanswered for kAskAfterMs.
    void Check();
    // A check is under way and the page has not answered it.
    bool Waiting() const { return m_ping != 0; }

    // Ends the renderer process of `page` (and so of every page of its
    // site); false when it has none.
    static bool EndRenderer(QWebEnginePage& page);

signals:
    // The page answered the check under way.
    void Answered();

private:
    // The page answered check `ping`.
    void AnswerCame(quint64 ping);
    // The check under way went unanswered for kAskAfterMs: asks the user.
    void AnswerLate();
    // The page has loaded or lost its renderer: any check is over.
    void Reset();
    void Withdraw();

    EnginePage& m_page;
    EngineProfile& m_engine;
    QTimer m_late;
    quint64 m_ping = 0;
    quint64 m_lastPing = 0;
    bool m_asking = false;
    // The view the question belongs to.
    QPointer<QWidget> m_askedIn;
};
