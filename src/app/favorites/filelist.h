#pragma once

#include <QListWidget>
#include <QString>

// A file list: the names of the regular files of one folder that match a
// pattern, matched without regard to case; links count by what they lead to.
// Selecting an entry raises Click; a double-click or Enter raises DblClick.
class FileList : public QListWidget
{
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);

    QString Path() const { return m_path; }
    void SetPath(const QString& path);
    QString Pattern() const { return m_pattern; }
    void SetPattern(const QString& pattern);
    // The selected file's name without its folder, or empty.
    QString FileName() const;
    // Entries that match the pattern but are left out: FIFOs, devices,
    // sockets and broken links, which cannot be read as files.
    int SkippedCount() const { return m_skipped; }

signals:
    void Click();
    void DblClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Fill();

    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
    bool m_filling = false;
    int m_skipped = 0;
};
