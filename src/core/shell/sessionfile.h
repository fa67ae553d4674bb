#pragma once

#include <memory>
#include <QString>
#include <QStringList>
#include <vector>

class QLockFile;

// The small files in the data folder that name the addresses of the open
// document windows while the program runs, one per running program. A
// normal end removes the program's own, so one whose program is gone was
// left by a run that did not end normally.
namespace SessionFile {

// The first program's list is "open-windows.txt", as older runs wrote it;
// a program that runs beside it keeps "open-windows-2.txt" and so on.
QString PathIn(const QString& dataFolder, int slot = 1);
// The windows open at the last normal end, kept for the next start when the
// user asked for them back: "windows-at-end.txt".
QString AtEndPathIn(const QString& dataFolder);
// The addresses, one a line in UTF-8; empty when there is no file.
QStringList Read(const QString& path);
// Replaces the file as a whole (written aside, then renamed over it), so a
// run killed midway leaves the old list or the new one, never half of one.
bool Write(const QString& path, const QStringList& addresses);
void Remove(const QString& path);

// The lists of one data folder as this program sees them. A list belongs to
// the program that holds the lock file beside it ("<list>.lock") for as long
// as it runs; a list without a live holder was left behind.
class Lists
{
public:
    explicit Lists(QString dataFolder);
    ~Lists();
    Lists(const Lists&) = delete;
    Lists& operator=(const Lists&) = delete;

    // Takes every list whose program is gone, and a list of this program's
    // own (the first one taken, or a free one). Returns the taken lists'
    // addresses, lowest list first.
    QStringList TakeLeft();
    // This program's list; empty when the folder takes no lock.
    QString Own() const;
    // The taken lists go, all but this program's own.
    void DropLeft();
    // A normal end: this program's list and its lock go.
    void RemoveOwn();

private:
    struct Held
    {
        QString path;
        std::unique_ptr<QLockFile> lock;
    };

    QString m_folder;
    std::vector<Held> m_left;
    QString m_own;
    std::unique_ptr<QLockFile> m_ownLock;
};

} // namespace SessionFile
