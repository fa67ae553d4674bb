#include "app/shell/sessionkeeper.h"

#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/buildinfo.h"
#include "core/platform/settings.h"
#include "core/platform/settingsstore.h"
#include "core/shell/sessionfile.h"
#include "widgets/messageboxes.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {
// Addresses the question lists by name; the rest are counted.
constexpr int kListed = 10;
// The most windows a crashed run's lists reopen.
constexpr int kReopenAtMost = 100;
} // namespace

SessionKeeper::SessionKeeper(Module1& module, MDIForm1& frame)
    : QObject(&frame), m_module(module), m_frame(frame)
{
    m_writer.setMaxThreadCount(1);
}

QString SessionKeeper::Path() const
{
    return m_lists ? m_lists->Own() : QString();
}

bool SessionKeeper::RestoreWanted() const
{
    const SettingsStore* settings = m_module.services().settings;
    return settings &&
           ReadSetting(*settings, SettingKeys::RestoreWindows).trimmed() == QLatin1String("1");
}

void SessionKeeper::TakePrevious()
{
    if (m_module.WindowsDir.isEmpty() || m_lists)
        return;
    m_lists = std::make_unique<SessionFile::Lists>(m_module.WindowsDir);
    m_previous = m_lists->TakeLeft();
    // Taken once: a run that is killed later has its own list for that.
    const QString atEnd = SessionFile::AtEndPathIn(m_module.WindowsDir);
    const QStringList kept = SessionFile::Read(atEnd);
    SessionFile::Remove(atEnd);
    if (RestoreWanted() && !kept.isEmpty())
        m_module.OpenBeforeWaiting(kept);
}

void SessionKeeper::OfferPrevious()
{
    QStringList previous = std::exchange(m_previous, {});
    // A list of thousands would open thousands of pages: the first ones are
    // offered, and the question says how many are left out.
    const qsizetype dropped = qMax<qsizetype>(0, previous.size() - kReopenAtMost);
    const qsizetype found = previous.size();
    previous = previous.mid(0, kReopenAtMost);
    m_keeping = !Path().isEmpty();
    m_dropLeft = m_keeping;
    MessageBoxes* messages = m_module.services().messages;
    if (!previous.isEmpty() && messages) {
        QStringList listed = previous.mid(0, kListed);
        if (previous.size() > kListed)
            listed.append(QStringLiteral("ほか %1 件").arg(previous.size() - kListed));
        const QString question =
            dropped == 0
                ? QStringLiteral("そのとき開いていた %1 個のウィンドウを開き直しますか？")
                      .arg(found)
                : QStringLiteral("そのとき開いていた %1 個のウィンドウのうち、初めの %2 個を"
                                 "開き直しますか？\n(残りの %3 個は多すぎるため開きません。)")
                      .arg(found)
                      .arg(previous.size())
                      .arg(dropped);
        const QString text = QStringLiteral("前回、Tavrolin は正しく終了しませんでした。\n%1\n\n%2")
                                 .arg(question, listed.join(QLatin1Char('\n')));
        // Nothing is written while the question waits: the pages that load
        // meanwhile would replace the list offered, which a run killed before
        // the answer would then lose.
        m_asking = true;
        // Reopening loses nothing; declining loses the windows for good.
        const bool reopen = messages->Ask(&m_frame, QString::fromLatin1(BuildInfo::kTitle), text,
                                          MessageBoxes::Default::Yes);
        m_asking = false;
        // Closing ends the question's loop as a No would; nothing was
        // declined, so nothing is written or dropped.
        if (m_unanswered) {
            m_keeping = false;
            m_dropLeft = false;
            return;
        }
        // New windows hand their addresses over as any opening does; the
        // designed hand-over value is back afterwards. Answered already, the
        // windows are not asked about again.
        if (reopen)
            m_module.OpenAgreed(previous);
    }
    SaveSoon();
}

void SessionKeeper::SaveSoon()
{
    if (!m_keeping || m_asking || m_saveQueued)
        return;
    m_saveQueued = true;
    // After the area has forgotten a closed window.
    QTimer::singleShot(0, this, &SessionKeeper::Save);
}

QStringList SessionKeeper::OpenAddresses() const
{
    QStringList addresses;
    for (QMdiSubWindow* sub : m_frame.mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        const auto* form = qobject_cast<frmBrowser*>(sub->widget());
        // A private window leaves no trace on disk.
        if (!form || form->IsPrivate())
            continue;
        if (const QString address = form->CurrentAddress(); !address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

void SessionKeeper::Save()
{
    m_saveQueued = false;
    if (!m_keeping)
        return;
    const QStringList addresses = OpenAddresses();
    // The taken lists go once this program's own holds all that was
    // reopened: the windows open a few at a time.
    SessionFile::Lists* left = nullptr;
    if (m_dropLeft && !m_module.StillOpening()) {
        m_dropLeft = false;
        left = m_lists.get();
    }
    m_writer.start([path = Path(), addresses, left] {
        if (addresses.isEmpty())
            SessionFile::Remove(path);
        else if (!SessionFile::Write(path, addresses))
            return;
        if (left)
            left->DropLeft();
    });
}

void SessionKeeper::Closing()
{
    if (m_asking)
        m_unanswered = true;
    // The frame closes again once the windows whose pages were asked have
    // gone; the windows are the ones open when the user closed it.
    if (!m_atEnd && !m_ended)
        m_atEnd = OpenAddresses();
}

void SessionKeeper::CloseCancelled()
{
    m_atEnd.reset();
}

void SessionKeeper::End()
{
    Closing();
    m_writer.waitForDone();
    if (!std::exchange(m_ended, true) && m_lists) {
        const QString path = SessionFile::AtEndPathIn(m_module.WindowsDir);
        if (RestoreWanted() && m_atEnd && !m_atEnd->isEmpty())
            SessionFile::Write(path, *m_atEnd);
        else
            SessionFile::Remove(path);
    }
    // Unanswered, the previous runs' lists stay for the next start; this
    // program's own may be one of them.
    if (m_keeping && m_lists && !m_unanswered)
        m_lists->RemoveOwn();
    m_keeping = false;
}
