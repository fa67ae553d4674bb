#include "favorites/shortcutfile.h"

#include <QFile>
#include <QStringDecoder>

namespace ShortcutFile {

QString DecodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return asUtf8;
    QStringDecoder shiftJis("Shift_JIS");
    // Without ICU there is no Shift-JIS; the UTF-8 reading keeps the ASCII
    // parts, which is where addresses live.
    if (!shiftJis.isValid())
        return asUtf8;
    return shiftJis.decode(bytes);
}

std::optional<QString> UrlFromText(const QString& text)
{
    static const QString kPrefix = QStringLiteral("URL=");
    const qsizetype length = text.size();
    qsizetype start = 0;
    while (start < length) {
        qsizetype end = start;
        while (end < length && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        if (line.startsWith(kPrefix))
            return line.mid(kPrefix.size()).toString();
        start = end + 1;
        if (end + 1 < length && text[end] == u'\r' && text[end + 1] == u'\n')
            ++start;
    }
    return std::nullopt;
}

std::optional<QString> ReadUrl(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    file.close();
    return UrlFromText(DecodeText(bytes));
}

} // namespace ShortcutFile
