#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A home for the real program, started as a user would start it: its own
// config, data, cache and runtime folders in a temporary folder, and the X
// platform on the test's display.
class ProgramHome
{
public:
    ProgramHome();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    QString settingsFile() const;
    // Writes the settings file as a previous run would have left it.
    bool WriteSettings(const QByteArray& text) const;
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_dir;
};

// Why the real program cannot be started and watched here (no X display, no
// xdotool), or an empty string when it can: for QSKIP.
QString ProgramCannotBeWatched();
// The visible top-level windows titled exactly `title`, of one process when
// `pid` is given.
QStringList VisibleWindows(const QString& title, qint64 pid = 0);
// The visible frames: windows titled exactly "Tavrolin".
QStringList VisibleFrameWindows(qint64 pid = 0);
// The frame of process `pid` once it shows, waited for up to `timeoutMs`:
// its splash bears the same title, and the pages of the first windows may
// load behind it. Empty when none showed.
QString ShownFrame(qint64 pid, int timeoutMs = 30000);
// Whether `window` tells the window manager it is a dialog (a message box
// is; the frame and the splash are not).
bool IsDialogWindow(const QString& window);
bool Xdotool(const QStringList& arguments);

// A page as the engine's remote-debugging list shows it.
struct ListedPage
{
    QString url;
    QString title;
};
// The pages of the program started with QTWEBENGINE_REMOTE_DEBUGGING at
// 127.0.0.1:`port`; nullopt while nothing answers there.
std::optional<QList<ListedPage>> ListedPages(quint16 port);
// A port on 127.0.0.1 that was free a moment ago.
quint16 FreeLocalPort();
// The engine's zygotes: children of `parent` started as such.
QList<qint64> ZygotesOf(qint64 parent);
