#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

// What the user refused a site, remembered for the rest of the run, so that
// a page cannot ask again and again. Keyed by origin and by what was asked
// (a number the caller chooses). Qt Core only.
class RefusalMemory
{
public:
    bool Refused(const QUrl& origin, int what) const;
    void Remember(const QUrl& origin, int what);
    void Clear() { m_refused.clear(); }

private:
    static QString Key(const QUrl& origin, int what);

    QSet<QString> m_refused;
};
