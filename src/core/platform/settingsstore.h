#pragma once

#include <memory>
#include <QMap>
#include <QString>

class QSettings;

// The per-user settings store: string values addressed by section and key
// under the application name TAVROLIN. A read of a missing key returns the
// default in text form; a write creates or replaces the value.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    virtual QString GetSetting(const QString& section, const QString& key,
                               const QString& defaultValue) const = 0;
    virtual void SaveSetting(const QString& section, const QString& key, const QString& value) = 0;
    // Writes pending values out; false when the store could not be written.
    virtual bool Flush() = 0;
    // Why the last Flush failed, in a sentence for the user; empty when it
    // did not.
    virtual QString FlushProblem() const { return QString(); }
    // Why the store could not be read when it opened, in a sentence for the
    // user; empty when it could. Reads then give the defaults, and nothing is
    // written over what is there.
    virtual QString ReadProblem() const { return QString(); }
    // Where the store lives, for error reports.
    virtual QString Location() const = 0;
};

// QSettings in a plain INI form ("[Config]", "Start Page=text", UTF-8): the
// user's config folder (TAVROLIN/TAVROLIN.ini) by default, or the given file,
// which is how tests point it at a temporary folder. Opening it removes the
// lock files that killed runs left beside the file. Values written are kept
// here until Flush, which first makes sure that QSettings can take its lock
// file within a few seconds: QSettings itself would wait for ever. A settings
// file that is no regular file (a FIFO, a device, a folder) or is too large to
// be one is neither read nor replaced: QSettings would wait on it or read
// without end.
class QSettingsStore final : public SettingsStore
{
public:
    QSettingsStore();
    explicit QSettingsStore(const QString& iniFile);
    ~QSettingsStore() override;

    QString GetSetting(const QString& section, const QString& key,
                       const QString& defaultValue) const override;
    void SaveSetting(const QString& section, const QString& key, const QString& value) override;
    bool Flush() override;
    QString FlushProblem() const override;
    QString ReadProblem() const override;
    QString Location() const override;

    // Far beyond any settings file a person keeps.
    static constexpr qint64 kMaximumSize = 16 << 20;

private:
    QSettingsStore(const QString& iniFile, bool userScope);

    QString m_file;
    std::unique_ptr<QSettings> m_settings;
    QMap<QString, QString> m_pending;
    QString m_problem;
    QString m_readProblem;
};
