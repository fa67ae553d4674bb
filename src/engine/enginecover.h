#pragma once

#include <functional>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QWebEnginePage;

// A blank surface over the page while a page that has taken the address has
// not painted yet. The engine goes on showing the last picture of the page
// before until the new one paints, which a site that sends its headers and
// stalls may never do: one page would stand under another's address.
//
// A page that paints soon after taking the address never sees the cover;
// once shown, it stays until the new page has painted, or, when the load
// ended and the engine paints the page itself, a little after that.
class EngineCover : public QWidget
{
    Q_OBJECT

public:
    // How long the page before may stay on the screen after its address went.
    static constexpr int kDelayMs = 500;

    // Lies over the whole of `parent`, above the view that shows `page`.
    EngineCover(QWebEnginePage* page, QWidget* parent);

    // A load has put a new page in place of the one shown.
    void Committed();
    // The load has ended: `stopped` when the user or the page stopped it,
    // after which the engine paints nothing more of it.
    void LoadEnded(bool stopped);
    // Whether the page that took the address has painted: `answer` is run
    // with true at once when it was seen to, or none took it; otherwise
    // once the page has told, unless another page has taken the address.
    void AskPainted(std::function<void(bool)> answer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Load
    {
        Running,
        Ended,
        Stopped
    };

    static constexpr int kCheckMs = 250;
    static constexpr int kStoppedCheckMs = 1000;
    // What the engine takes to paint a page whose load has ended.
    static constexpr int kSettleMs = 1000;

    void DelayOver();
    // Asks the page whether it has painted; covers it if not.
    void Check();
    void AnswerCame(quint64 commit, bool painted);
    void Ask(std::function<void(bool)> answer);
    void Cover();
    void Uncover();

    QPointer<QWebEnginePage> m_page;
    QTimer m_delay;
    QTimer m_checks;
    QTimer m_settle;
    // The page shown has not been seen to paint since it took the address.
    bool m_waiting = false;
    Load m_load = Load::Running;
    // Answers to checks sent before the latest commit are about a page gone.
    quint64 m_commit = 0;
    quint64 m_asked = 0;
    bool m_asking = false;
};
