/*
 * Counts downloads since the last user action and keeps one answer until the next.
 */
#include "core/browser/downloadgate.h"

DownloadGate::Verdict DownloadGate::Next()
{
    // Post-increment: the first call sees 0.
    if (m_sinceAction++ == 0)
        return Verdict::Go;
    if (!m_answer)
        return Verdict::Ask;
    return *m_answer ? Verdict::Go : Verdict::Refuse;
}

void DownloadGate::Answer(bool allow)
{
    m_answer = allow;
}

void DownloadGate::UserActed()
{
    m_sinceAction = 0;
    m_answer.reset();
}
