/*
 * Decides from load events, three timers and the page's own answers when a blank widget lies over
 * the view. Committed opens a wait; once the delay is over, Check asks the page by script, and
 * AnswerCame either lifts the cover or puts it up and keeps the checks repeating. The answers come
 * later, so each carries the commit number it was asked under. Uncover ends the wait.
 */
#include "engine/enginecover.h"

#include <QEvent>
#include <QWebEnginePage>
#include <QWebEngineScript>

EngineCover::EngineCover(QWebEnginePage* page, QWidget* parent) : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("EngineCover"));
    setAccessibleName(tr("読み込み中のページ"));
    // Only a picture: clicks, keys, drops and the focus stay with the page.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A plain widget paints no background by itself; Cover picks the colour for this fill.
    setAutoFillBackground(true);
    hide();
    setGeometry(parent->rect());
    // No layout manages the cover, so it follows the parent's size through the event filter.
    parent->installEventFilter(this);

    m_delay.setSingleShot(true);
    m_delay.setInterval(kDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &EngineCover::DelayOver);
    m_checks.setInterval(kCheckMs);
    connect(&m_checks, &QTimer::timeout, this, &EngineCover::Check);
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &EngineCover::Uncover);
}

void EngineCover::Committed()
{
    // Answers still on their way now carry an old number and are dropped. Such an answer no longer
    // clears m_asking, so it is cleared here; otherwise Check would stay blocked.
    ++m_commit;
    m_asking = false;
    m_waiting = true;
    m_load = Load::Running;
    m_settle.stop();
    // A stopped load before this one may have left the slower interval.
    m_checks.setInterval(kCheckMs);
    // Already covered: the page before stays hidden until this one paints.
    if (isVisible())
        Check();
    else
        m_delay.start();
}

void EngineCover::LoadEnded(bool stopped)
{
    m_load = stopped ? Load::Stopped : Load::Ended;
    if (!m_waiting)
        return;
    // A stopped page may never paint, so the cover stays and the page is merely asked less often.
    // After a normal end the cover goes when the settle time is over, even without a yes from the
    // page.
    if (stopped)
        m_checks.setInterval(kStoppedCheckMs);
    else if (isVisible())
        m_settle.start();
}

void EngineCover::DelayOver()
{
    if (!m_waiting)
        return;
    // The engine paints a page whose load has ended.
    if (m_load == Load::Ended) {
        // With a commit at 0 ms and the load ended at 300 ms, the wait ends here at 500 ms without
        // a question to the page.
        Uncover();
        return;
    }
    Check();
}

void EngineCover::Check()
{
    // One question at a time: a page that is slow to answer would otherwise collect another every
    // 250 ms.
    if (!m_waiting || !m_page || m_asking)
        return;
    m_asking = true;
    const quint64 commit = m_commit;
    const QPointer<EngineCover> self(this);
    Ask([self, commit](bool painted) {
        if (self)
            self->AnswerCame(commit, painted);
    });
}

void EngineCover::AskPainted(std::function<void(bool)> answer)
{
    if (!m_waiting || !m_page) {
        answer(true);
        return;
    }
    // This question leaves m_asking and the cover alone, so it may overlap one from Check.
    const quint64 commit = m_commit;
    const QPointer<EngineCover> self(this);
    Ask([self, commit, answer](bool painted) {
        if (self && commit == self->m_commit)
            answer(painted);
    });
}

void EngineCover::Ask(std::function<void(bool)> answer)
{
    // The page's first paint, as its own timing records it; asked in a
    // world of its own, which no script of the page can redefine.
    m_page->runJavaScript(QStringLiteral("performance.getEntriesByType('paint').length > 0"),
                          QWebEngineScript::ApplicationWorld,
                          [answer](const QVariant& painted) { answer(painted.toBool()); });
}

void EngineCover::AnswerCame(quint64 commit, bool painted)
{
    // Must come before m_asking is touched, which by now belongs to the newer commit.
    if (commit != m_commit)
        return;
    m_asking = false;
    if (!m_waiting)
        return;
    if (painted)
        Uncover();
    else
        Cover();
}

void EngineCover::Cover()
{
    if (!isVisible()) {
        // The load ended while the question was under way: a cover not yet shown is not worth
        // showing.
        if (m_load == Load::Ended) {
            Uncover();
            return;
        }
        QPalette colours = palette();
        const QColor background = m_page->backgroundColor();
        // A background that is not fully opaque would let the old picture show through, so white
        // takes its place.
        colours.setColor(QPalette::Window, background.alpha() == 255 ? background : Qt::white);
        setPalette(colours);
        raise();
        show();
    }
    // Starting a running timer would begin its interval anew.
    if (!m_checks.isActive())
        m_checks.start();
}

void EngineCover::Uncover()
{
    m_waiting = false;
    m_delay.stop();
    m_checks.stop();
    m_settle.stop();
    hide();
}

bool EngineCover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
