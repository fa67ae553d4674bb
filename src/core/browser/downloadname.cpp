#include "core/browser/downloadname.h"

#include "core/browser/codepoints.h"

#include <algorithm>
#include <QFileInfo>
#include <QList>
#include <QMimeDatabase>

namespace {

constexpr char16_t kReplacement = u'_';
// Extensions longer than this are taken as part of the name.
constexpr int kMaxExtension = 16;

QString Fallback()
{
    return QStringLiteral("ダウンロード");
}

// Characters that move, hide or break the text of a name: controls, format
// characters (direction overrides and marks, zero-width characters), line
// and paragraph separators, and unpaired surrogates, which have no file
// system form; and '"', which splits the text into several names in the
// save dialog.
bool Unsafe(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == u'"')
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

int Utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The longest start of `text` that fits in `bytes` of UTF-8, never cutting
// a character in two.
QString Cut(const QString& text, int bytes)
{
    QString out;
    int used = 0;
    for (char32_t c : CodePoints(text)) {
        used += Utf8Length(c);
        if (used > bytes)
            break;
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

int Utf8Size(const QString& text)
{
    return int(text.toUtf8().size());
}

// True when nothing but filler is left: replaced characters, dots, blanks.
bool NothingUsable(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(kReplacement) && c != u'.' && !c.isSpace())
            return false;
    }
    return true;
}

struct Parts
{
    QString base;
    QString extension; // with its dot, or empty
};

// The extension is what follows the last dot, when it is short, holds more
// than filler and the dot is not one of the leading ones.
Parts Split(const QString& name)
{
    qsizetype leading = 0;
    while (leading < name.size() && name.at(leading) == u'.')
        ++leading;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > leading && name.size() - dot - 1 <= kMaxExtension &&
        !NothingUsable(name.mid(dot + 1)))
        return {name.left(dot), name.mid(dot)};
    return {name, QString()};
}

// A name with nothing usable before its extension becomes the stand-in
// name; a leading dot, which would hide the file, is made visible, and so
// is a leading '~', which the save dialog takes for a home folder.
QString Shape(const QString& name)
{
    Parts parts = Split(name);
    if (parts.base.startsWith(u'~'))
        parts.base[0] = QLatin1Char(kReplacement);
    if (NothingUsable(parts.base))
        parts.base = Fallback();
    for (qsizetype i = 0; i < parts.base.size() && parts.base.at(i) == u'.'; ++i)
        parts.base[i] = QLatin1Char(kReplacement);
    return parts.base + parts.extension;
}

} // namespace

namespace DownloadName {

QString Safe(const QString& suggested)
{
    // Only what follows the last separator of either kind is a name.
    const qsizetype slash = std::max(suggested.lastIndexOf(u'/'), suggested.lastIndexOf(u'\\'));
    QString name;
    for (char32_t c : CodePoints(suggested.mid(slash + 1))) {
        if (Unsafe(c))
            name.append(QChar(kReplacement));
        else
            name.append(QString::fromUcs4(&c, 1));
    }
    name = Shape(name.trimmed());
    if (Utf8Size(name) <= kMaxBytes)
        return name;
    const Parts parts = Split(name);
    const QString base = Cut(parts.base, kMaxBytes - Utf8Size(parts.extension)).trimmed();
    // The cut may leave an ending that now reads as an extension.
    return Shape(base + parts.extension);
}

QString WithTypeExtension(const QString& name, const QString& mimeType)
{
    if (!Split(name).extension.isEmpty())
        return name;
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType.section(u';', 0, 0).trimmed());
    // Anything may be sent as raw bytes or plain text: no type of its own.
    if (!type.isValid() || type.isDefault() || type.name() == QLatin1String("text/plain"))
        return name;
    const QString suffix = type.preferredSuffix();
    return suffix.isEmpty() ? name : name + u'.' + suffix;
}

bool PlainTarget(const QString& path)
{
    const QFileInfo target(path);
    const QString name = target.fileName();
    if (!target.isAbsolute() || name.isEmpty() || name == QLatin1String(".") ||
        name == QLatin1String("..") || name.contains(u'"') || path.endsWith(u'/'))
        return false;
    return QFileInfo(target.absolutePath()).isDir() && !target.isDir();
}

QString StartFolder(const QString& downloads, const QString& home)
{
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir())
        return downloads;
    return home;
}

} // namespace DownloadName
