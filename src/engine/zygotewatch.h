#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

// The engine starts every page process from its zygotes, helper processes
// it forks once as it starts. Should they die (killed, or out of memory),
// it can start no page process again: pages of a new site stay blank and a
// crashed page cannot even show its crash page. This watches them, from the
// program's own child processes, and says so once.
class ZygoteWatch : public QObject
{
    Q_OBJECT

public:
    explicit ZygoteWatch(QObject* parent = nullptr);
    ~ZygoteWatch() override;

    // Once the engine runs: takes note of its zygotes (or looks for them
    // now and then until there are some) and watches for their end.
    void Start();

signals:
    void Lost();

private:
    void Look();
    void Found(const QList<qint64>& zygotes);
    void CloseNotices();

    QTimer m_timer;
    QList<qint64> m_zygotes;
    // One descriptor per zygote that the kernel makes readable at its end.
    QList<QSocketNotifier*> m_notices;
    bool m_noticed = false;
    bool m_lost = false;
};
