#pragma once

#include "shell/sessionfile.h"

#include <memory>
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
    // previous runs left behind.
    void TakePrevious();
    // Once the frame shows: asks whether to reopen the previous run's
    // windows, then keeps the file from now on.
    void OfferPrevious();
    // Writes the current windows, once the event loop has caught up.
    void SaveSoon();
    // The frame was asked to close; while the question waits, it stays
    // unanswered and the lists offered stay for the next start.
    void Closing();
    // The program ends normally: its file goes and is written no more.
    void End();

private:
    void Save();
    QString Path() const;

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
    // Writes the file on a thread of its own, one write after the other:
    // replacing it waits for the disk, which the thread that pages load on
    // should not. Last, so that it is gone (and done) first.
    QThreadPool m_writer;
};
