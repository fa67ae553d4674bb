/*
 * Answers a registry query by scanning the text of an export file from top to bottom. The bytes
 * are decoded, continued lines are joined, and each section line then decides whether the value
 * lines below it count for the wanted key. A later match replaces an earlier one and deletions
 * clear it, so the result is what remains at the end of the text. Nothing is cached between
 * queries; RegistryFile holds only the path and leaves the search to FindRegistryValue.
 */
#include "core/platform/machineregistry.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>

namespace {

struct RootName
{
    const char* name;
    quint32 handle;
};

// ParseSection compares against these full names only. A section under any other root name matches
// no key, so its values are passed over.
constexpr RootName kRoots[] = {
    {"HKEY_CLASSES_ROOT", MachineRegistry::kClassesRoot},
    {"HKEY_CURRENT_USER", MachineRegistry::kCurrentUser},
    {"HKEY_LOCAL_MACHINE", MachineRegistry::kLocalMachine},
    {"HKEY_USERS", MachineRegistry::kUsers},
    {"HKEY_CURRENT_CONFIG", MachineRegistry::kCurrentConfig},
};

QString DecodeFile(const QByteArray& bytes)
{
    // The length passed on counts 16-bit units: the two mark bytes come off and the rest is
    // halved, so an odd last byte is dropped.
    if (bytes.startsWith("\xff\xfe"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    if (bytes.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

// Physical lines joined where a line ends in a backslash, as long hex lists do.
QStringList LogicalLines(const QString& text)
{
    QStringList lines;
    QString pending;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return of a CRLF ending. Without that, the backslash
        // test below would miss a continued line.
        line = line.trimmed();
        if (!pending.isEmpty())
            line = pending + line;
        // The joined line is tested again, so a list may run over several lines: "hex:41,\"
        // followed by "  42" becomes "hex:41,42".
        if (line.endsWith(QLatin1Char('\\'))) {
            line.chop(1);
            pending = line;
            continue;
        }
        pending.clear();
        lines << line;
    }
    // Text that ends on a continued line still yields what was gathered so far.
    if (!pending.isEmpty())
        lines << pending;
    return lines;
}

QString NormalisedPath(QString path)
{
    // Both the requested path and the section paths pass through here, so "/SOFTWARE/Key/" and
    // "SOFTWARE\Key" compare equal. Only separators at the ends are dropped, not doubled ones
    // inside.
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    return path;
}

// "[ROOT\path]" to its root handle and path; false for a line of another kind.
bool ParseSection(const QString& inner, quint32* root, QString* path)
{
    // A section naming just a root has no backslash and gets an empty path, which matches a query
    // with an empty key path.
    const int slash = inner.indexOf(QLatin1Char('\\'));
    const QString rootName = slash < 0 ? inner : inner.left(slash);
    for (const RootName& r : kRoots) {
        if (rootName.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0) {
            *root = r.handle;
            *path = slash < 0 ? QString() : NormalisedPath(inner.mid(slash + 1));
            return true;
        }
    }
    return false;
}

// A quoted string starting at `pos` (on the opening quote); moves `pos` past
// the closing quote. A backslash takes the next character as it is.
std::optional<QString> ParseQuoted(const QString& line, int& pos)
{
    if (pos >= line.size() || line.at(pos) != QLatin1Char('"'))
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line.at(pos);
        // A backslash as the last character has nothing to escape and is kept as text; the loop
        // then ends without a closing quote, so the result is nullopt.
        if (c == QLatin1Char('\\') && pos + 1 < line.size()) {
            out += line.at(++pos);
        } else if (c == QLatin1Char('"')) {
            ++pos;
            return out;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> ParseHexBytes(const QString& list)
{
    QByteArray bytes;
    const QString compact = QString(list).remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    // An empty list is a value with no data, not a failure. It needs its own exit because
    // splitting an empty string gives one empty item, which would not convert.
    if (compact.isEmpty())
        return bytes;
    for (const QString& item : compact.split(QLatin1Char(','))) {
        bool ok = false;
        const uint b = item.toUInt(&ok, 16);
        // The length test turns down items such as "041", which convert but are not written as one
        // byte. A trailing comma leaves an empty item and fails the whole list.
        if (!ok || item.size() > 2)
            return std::nullopt;
        bytes.append(static_cast<char>(b));
    }
    return bytes;
}

// The data after "=": the value, or nothing for a deletion ("-") or bad data.
std::optional<MachineRegistry::Value> ParseData(const QString& line, int pos)
{
    const QString rest = line.mid(pos).trimmed();
    MachineRegistry::Value value;
    if (rest.startsWith(QLatin1Char('"'))) {
        int p = 0;
        const std::optional<QString> text = ParseQuoted(rest, p);
        if (!text)
            return std::nullopt;
        value.type = MachineRegistry::kSz;
        value.data = text->toUtf8();
        // The NUL is appended explicitly because QByteArray does not count its own terminator in
        // size(): "ab" gives three bytes.
        value.data.append('\0');
        return value;
    }
    if (rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = rest.mid(6).trimmed();
        bool ok = false;
        const uint n = digits.toUInt(&ok, 16);
        // Nine digits with leading zeros would still convert, so the length is checked too.
        // "0000000a" is stored as the bytes 0a 00 00 00.
        if (!ok || digits.size() > 8)
            return std::nullopt;
        value.type = MachineRegistry::kDword;
        value.data.resize(4);
        qToLittleEndian<quint32>(n, value.data.data());
        return value;
    }
    if (rest.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
        const int colon = rest.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return std::nullopt;
        const QString kind = rest.left(colon);
        if (kind.compare(QLatin1String("hex"), Qt::CaseInsensitive) == 0) {
            value.type = MachineRegistry::kBinary;
        } else if (kind.startsWith(QLatin1String("hex("), Qt::CaseInsensitive) &&
                   kind.endsWith(QLatin1Char(')'))) {
            bool ok = false;
            // The number between the brackets is hexadecimal: "hex(7)" has six characters, so one
            // is taken from position 4, giving type 7. Types without a constant in MachineRegistry
            // pass through unchanged.
            value.type = kind.mid(4, kind.size() - 5).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        const std::optional<QByteArray> bytes = ParseHexBytes(rest.mid(colon + 1));
        if (!bytes)
            return std::nullopt;
        value.data = *bytes;
        return value;
    }
    return std::nullopt;
}

} // namespace

RegistryFile::RegistryFile(QString path) : m_path(std::move(path)) {}

QString RegistryFile::DefaultPath()
{
    return QStringLiteral("/etc/tavrolin/registry.reg");
}

std::optional<MachineRegistry::Value> RegistryFile::QueryValue(quint32 root, const QString& keyPath,
                                                               const QString& valueName) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return FindRegistryValue(file.readAll(), root, keyPath, valueName);
}

std::optional<MachineRegistry::Value> FindRegistryValue(const QByteArray& fileContents,
                                                        quint32 root, const QString& keyPath,
                                                        const QString& valueName)
{
    const QString wantedPath = NormalisedPath(keyPath);
    // Kept across sections, since the same key may appear more than once in the text.
    std::optional<MachineRegistry::Value> found;
    bool inKey = false;
    for (const QString& line : LogicalLines(DecodeFile(fileContents))) {
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            QString inner = line.mid(1, line.size() - 2).trimmed();
            const bool deletion = inner.startsWith(QLatin1Char('-'));
            if (deletion)
                inner.remove(0, 1);
            quint32 sectionRoot = 0;
            QString sectionPath;
            const bool same = ParseSection(inner, &sectionRoot, &sectionPath) &&
                              sectionRoot == root &&
                              sectionPath.compare(wantedPath, Qt::CaseInsensitive) == 0;
            // Deleting the key forgets what earlier sections gave. Lines after the deletion are
            // ignored until a section names the key again.
            if (same && deletion)
                found.reset();
            inKey = same && !deletion;
            continue;
        }
        if (!inKey)
            continue;
        int pos = 0;
        QString name;
        // The default value is written as @ and keeps an empty name, which is what an empty
        // valueName matches.
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else {
            // Blank lines and comment lines have no opening quote and drop out here.
            const std::optional<QString> quoted = ParseQuoted(line, pos);
            if (!quoted)
                continue;
            name = *quoted;
        }
        while (pos < line.size() && line.at(pos).isSpace())
            ++pos;
        if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
            continue;
        if (name.compare(valueName, Qt::CaseInsensitive) != 0)
            continue;
        // The deletion mark is tested before ParseData, which returns nullopt for it as well as
        // for bad data. A deletion clears the earlier value, while unparsable data leaves it
        // standing.
        if (line.mid(pos + 1).trimmed() == QLatin1String("-"))
            found.reset();
        else if (std::optional<MachineRegistry::Value> value = ParseData(line, pos + 1))
            found = value;
    }
    return found;
}
