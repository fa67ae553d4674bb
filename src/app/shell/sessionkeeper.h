#pragma once

#include "core/shell/sessionfile.h"

#include <memory>
#include <optional>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

class MDIForm1;
class Module1;

// Keeps the addresses of the frame's document windows in this program's
// session file as windows open, navigate and close, and offers to reopen the
// windows of runs that did not end normally, never those of a program that
// still runs. A normal end removes this program's file only.
class SessionKeeper : public QObject
{
    Q_OBJECT

public:
    SessionKeeper(Module1& module, MDIForm1& frame);

    // Before the frame's load opens its first window: takes the lists
    // previous runs left behind, and hands the windows of the last normal
    // end to the frame's load when the user wants them back.
    void TakePrevious();
    // Once the frame shows: asks whether to reopen the previous run's
    // windows, then keeps the file from now on.
    void OfferPrevious();
    // Writes the current windows, once the event loop has caught up.
    void SaveSoon();
    // The frame was asked to close; while the question waits, it stays
    // unanswered and the lists offered stay for the next start. The windows
    // open now are the ones a normal end keeps.
    void Closing();
    // A page kept its window: the close did not happen.
    void CloseCancelled();
    // The program ends normally: its file goes and is written no more; the
    // windows open when it was asked to close are kept for the next start
    // when the user wants them back.
    void End();

private:
    void Save();
    QString Path() const;
    // The normal document windows' addresses, in the order they opened.
    QStringList OpenAddresses() const;
    bool RestoreWanted() const;

    Module1& m_module;
    MDIForm1& m_frame;
    std::unique_ptr<SessionFile::Lists> m_lists;
    QStringList m_previous;
    bool m_keeping = false;
    // While the question waits for its answer.
    bool m_asking = false;
    // The program began to end while the question waited.
    bool m_unanswered = false;
    // Set until the first write after the question.
    bool m_dropLeft = false;
    bool m_saveQueued = false;
    // The windows open when the close began, until the end writes them.
    std::optional<QStringList> m_atEnd;
    bool m_ended = false;
    // Writes the file on a thread of its own, one write after the other:
    // replacing it waits for the disk, which the thread that pages load on
    // should not. Last, so that it is gone (and done) first.
    QThreadPool m_writer;
};
