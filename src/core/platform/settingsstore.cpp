#include "core/platform/settingsstore.h"

#include "core/buildinfo.h"
#include "core/platform/plainfile.h"
#include "core/platform/stalelocks.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace {
const QString kApplication = QString::fromLatin1(BuildInfo::kFolderName);
// How long a write waits for the settings file's lock.
constexpr int kLockWaitMs = 3000;

QString Path(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

// Values are kept as the text they are, unlike QSettings' own INI format,
// which percent-encodes key names ("Start%20Page") and reads a value with a
// comma in it as a list. A value is quoted only where plain text would not
// read back the same.
bool NeedsQuotes(const QString& value)
{
    if (value.isEmpty())
        return false;
    return value.front().isSpace() || value.back().isSpace() || value.front() == u'"' ||
           value.contains(u'\n') || value.contains(u'\r');
}

QString Quote(const QString& value)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == u'\\' || c == u'"')
            quoted += u'\\';
        if (c == u'\n')
            quoted += QLatin1String("\\n");
        else if (c == u'\r')
            quoted += QLatin1String("\\r");
        else
            quoted += c;
    }
    return quoted + u'"';
}

QString Unquote(const QString& text)
{
    QString value;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\\' && i + 2 < text.size()) {
            c = text[++i];
            if (c == u'n')
                c = u'\n';
            else if (c == u'r')
                c = u'\r';
        }
        value += c;
    }
    return value;
}

bool ReadIni(QIODevice& device, QSettings::SettingsMap& map)
{
    QString section;
    // Checked before QSettings opens the file; a file grown since then is
    // not read on without end.
    const QByteArray bytes = device.read(QSettingsStore::kMaximumSize + 1);
    if (bytes.size() > QSettingsStore::kMaximumSize)
        return false;
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString text = line.mid(equals + 1).trimmed();
        const bool quoted = text.size() >= 2 && text.front() == u'"' && text.back() == u'"';
        map.insert(section.isEmpty() ? key : Path(section, key), quoted ? Unquote(text) : text);
    }
    return true;
}

bool WriteIni(QIODevice& device, const QSettings::SettingsMap& map)
{
    QString text;
    QString section;
    bool first = true;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        const QString keySection = slash < 0 ? QString() : it.key().left(slash);
        const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
        if (first || keySection != section) {
            if (!first)
                text += u'\n';
            if (!keySection.isEmpty())
                text += u'[' + keySection + QLatin1String("]\n");
            section = keySection;
            first = false;
        }
        const QString value = it.value().toString();
        text += key + u'=' + (NeedsQuotes(value) ? Quote(value) : value) + u'\n';
    }
    const QByteArray bytes = text.toUtf8();
    return device.write(bytes) == bytes.size();
}

// Why `file` cannot be read or written as a settings file; empty when it is
// missing or a regular file (also through a link) of a size a settings file
// has.
QString Unusable(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return QString();
    if (!PlainFile::IsRegularFile(file))
        return QStringLiteral("設定ファイル %1 が通常のファイルではないため、読み込めません。")
            .arg(file);
    if (info.size() > QSettingsStore::kMaximumSize)
        return QStringLiteral("設定ファイル %1 が %2 MiB を超えるため、読み込みません。")
            .arg(file)
            .arg(QSettingsStore::kMaximumSize >> 20);
    return QString();
}

QSettings::Format TextIniFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), ReadIni, WriteIni);
    return format;
}
} // namespace

QSettingsStore::QSettingsStore()
    : QSettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QLatin1Char('/') + kApplication + QLatin1Char('/') + kApplication +
                         QStringLiteral(".ini"),
                     true)
{}

QSettingsStore::QSettingsStore(const QString& iniFile) : QSettingsStore(iniFile, false) {}

QSettingsStore::QSettingsStore(const QString& iniFile, bool userScope)
    : m_file(QFileInfo(iniFile).absoluteFilePath())
{
    // QSettings reads its files as it is made, so they are looked at first.
    m_readProblem = Unusable(m_file);
    if (!m_readProblem.isEmpty())
        return;
    // The user scope also reads the maker's file beside the folder
    // (TAVROLIN.ini in the config folder); one that is no settings file is
    // left out, as a missing one would be.
    const QString makersFile = QFileInfo(QFileInfo(m_file).absolutePath()).absolutePath() +
                               QLatin1Char('/') + kApplication + QStringLiteral(".ini");
    if (userScope && Unusable(makersFile).isEmpty())
        m_settings = std::make_unique<QSettings>(TextIniFormat(), QSettings::UserScope,
                                                 kApplication, kApplication);
    else
        m_settings = std::make_unique<QSettings>(m_file, TextIniFormat());
    StaleLocks::Remove(m_file);
}

QSettingsStore::~QSettingsStore()
{
    // As QSettings writes what is pending as it goes.
    Flush();
}

QString QSettingsStore::GetSetting(const QString& section, const QString& key,
                                   const QString& defaultValue) const
{
    const QString path = Path(section, key);
    if (const auto pending = m_pending.constFind(path); pending != m_pending.cend())
        return *pending;
    return m_settings ? m_settings->value(path, defaultValue).toString() : defaultValue;
}

void QSettingsStore::SaveSetting(const QString& section, const QString& key, const QString& value)
{
    m_pending.insert(Path(section, key), value);
}

bool QSettingsStore::Flush()
{
    m_problem.clear();
    if (m_pending.isEmpty())
        return true;
    // What this run keeps stays in memory; what is there stays as it is.
    if (!m_readProblem.isEmpty()) {
        m_problem = m_readProblem;
        return false;
    }
    // Something else put in the file's place since it was read.
    m_problem = Unusable(m_file);
    if (!m_problem.isEmpty())
        return false;
    const QString lock = m_file + QStringLiteral(".lock");
    // On a first run the folder is not there yet; QSettings would make it,
    // but only after the lock below, which needs it.
    QDir().mkpath(QFileInfo(lock).absolutePath());
    if (!PlainFile::LockUsable(lock)) {
        m_problem = QStringLiteral("設定ファイルのロック %1 が通常のファイルではないため、"
                                   "ロックできません。取り除いてください。")
                        .arg(lock);
        return false;
    }
    {
        // The lock QSettings takes next, with its own notion of a stale one.
        QLockFile probe(lock);
        if (!probe.tryLock(kLockWaitMs)) {
            m_problem = probe.error() == QLockFile::LockFailedError
                            ? QStringLiteral("設定ファイルのロック %1 を %2 秒のうちに取れません"
                                             "でした。ほかのプログラムが使っています。")
                                  .arg(lock)
                                  .arg(kLockWaitMs / 1000)
                            : QStringLiteral("設定ファイルのロック %1 を作れません。フォルダーに"
                                             "書き込めないか、ディスクがいっぱいです。")
                                  .arg(lock);
            return false;
        }
    }
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_settings->setValue(it.key(), *it);
    m_pending.clear();
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        m_problem =
            QStringLiteral("ディスクがいっぱいか、フォルダーに書き込めないため、"
                           "設定ファイルを書き換えられませんでした。元の内容はそのままです。");
        return false;
    }
    return true;
}

QString QSettingsStore::FlushProblem() const
{
    return m_problem;
}

QString QSettingsStore::ReadProblem() const
{
    return m_readProblem;
}

QString QSettingsStore::Location() const
{
    return m_file;
}
