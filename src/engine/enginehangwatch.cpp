/*
 * Finds out whether a page still answers by sending it numbered scripts, one at a time; m_ping
 * holds the number under way, or 0. Check adds a one-shot timer, and AnswerLate then asks the user
 * whether to stop the page. An answer, a finished load or a lost renderer all lead to Reset, which
 * drops the check, the timer and the question together.
 */
#include "engine/enginehangwatch.h"

#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/pageprompts.h"
#include "engine/pagetexts.h"

#include <csignal>
#include <QPointer>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <sys/types.h>

void OpenQuestions::End()
{
    // Questions can overlap: after two Begin calls only the second End emits. An End without a
    // Begin changes nothing.
    if (m_open > 0 && --m_open == 0)
        emit AllAnswered();
}

EngineHangWatch::EngineHangWatch(EnginePage& page, EngineProfile& engine)
    : m_page(page), m_engine(engine)
{
    m_late.setSingleShot(true);
    m_late.setInterval(kAskAfterMs);
    connect(&m_late, &QTimer::timeout, this, &EngineHangWatch::AnswerLate);
    // The check under way was meant for what was there before; left standing, it would keep Ping
    // from sending another.
    connect(&page, &QWebEnginePage::loadFinished, this, &EngineHangWatch::Reset);
    connect(&page, &QWebEnginePage::renderProcessTerminated, this, &EngineHangWatch::Reset);
}

void EngineHangWatch::Ping()
{
    if (m_ping != 0 || m_page.renderProcessPid() <= 0 || m_page.scriptDialogOpen() ||
        m_page.lifecycleState() != QWebEnginePage::LifecycleState::Active)
        return;
    // Numbers start at 1 and are not reused, so a late answer to check 3 cannot settle check 4,
    // nor match the 0 of no check.
    const quint64 ping = ++m_lastPing;
    m_ping = ping;
    const QPointer<EngineHangWatch> self(this);
    // In a world of its own, which no script of the page can redefine.
    m_page.runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                         [self, ping](const QVariant&) {
                             if (self)
                                 self->AnswerCame(ping);
                         });
}

void EngineHangWatch::Check()
{
    // Ping may send nothing and leave m_ping at 0; then no timer starts. If a check was already
    // under way, the time counts from this input, not from when it was sent.
    Ping();
    // After the user chose to wait, the next input asks again.
    if (m_ping != 0 && !m_asking && !m_late.isActive())
        m_late.start();
}

void EngineHangWatch::AnswerCame(quint64 ping)
{
    if (ping != m_ping)
        return;
    // Reset comes first, so that receivers of the signal find Waiting() false.
    Reset();
    emit Answered();
}

void EngineHangWatch::Reset()
{
    m_ping = 0;
    m_late.stop();
    Withdraw();
}

void EngineHangWatch::Withdraw()
{
    if (!m_asking)
        return;
    // Cleared before the withdrawal: should that run the question's callback, it finds nothing
    // asked and returns.
    m_asking = false;
    if (m_askedIn)
        m_engine.prompts().WithdrawStopPage(m_askedIn);
}

void EngineHangWatch::AnswerLate()
{
    // A dialog the page (or any page) opened meanwhile waits for the
    // user, not the page.
    if (m_ping == 0 || m_asking || m_page.scriptDialogOpen() || m_engine.questions().Open())
        return;
    // A page without a view has no window to ask in; the check stays under way.
    QWidget* owner = QWebEngineView::forPage(&m_page);
    if (!owner)
        return;
    m_asking = true;
    m_askedIn = owner;
    const QPointer<EngineHangWatch> self(this);
    const quint64 ping = m_ping;
    m_engine.prompts().AskToStopPage(owner, SiteName(m_page.url()), [self, ping](bool stop) {
        if (!self || !self->m_asking)
            return;
        // Choosing to wait leaves m_ping set, so the next Check starts the timer again for the
        // same check.
        self->m_asking = false;
        // The page may have answered meanwhile.
        if (stop && self->m_ping == ping)
            EndRenderer(self->m_page);
    });
}

bool EngineHangWatch::EndRenderer(QWebEnginePage& page)
{
    const qint64 pid = page.renderProcessPid();
    // kill() takes 0 or a negative number as a process group, hence the test. SIGKILL cannot be
    // caught, so it ends even a renderer stuck in a loop.
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}
