/*
 * Turns the bytes of a shortcut file into an address, or into the reason why there is none. Read
 * fetches the bytes through PlainFile; when that works, they go through DecodeText and then
 * UrlFromText, and when it does not, the failure is translated into an Outcome with an empty url.
 * ReadUrl reduces the result to the address, and ProblemText words an outcome for the user. The
 * functions share no changing state, so they can be called in any order.
 */
#include "core/favorites/shortcutfile.h"

#include "core/platform/plainfile.h"

#include <QStringDecoder>

namespace ShortcutFile {

QString DecodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // hasError speaks for the bytes decoded so far, so decoding comes before the test. The text is
    // kept because it is also the fallback when Shift-JIS is not available.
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
        // The prefix must match in case and at the very start of the line, and the first match
        // ends the search. A bare "URL=" therefore gives an empty string, not nullopt.
        if (line.startsWith(kPrefix))
            return line.mid(kPrefix.size()).toString();
        start = end + 1;
        // In "[A]\r\nURL=x" the first line ends at 3 and start becomes 4, the LF of the same
        // break; this moves it to 5, where "URL=x" begins. The bound test comes first so that a CR
        // ending the text does not cause a read past it.
        if (end + 1 < length && text[end] == u'\r' && text[end + 1] == u'\n')
            ++start;
    }
    return std::nullopt;
}

namespace {

Reading Found(const QByteArray& bytes)
{
    Reading reading;
    const std::optional<QString> url = UrlFromText(DecodeText(bytes));
    // Whether a line was found decides, not what it holds: an empty address still counts as
    // Address.
    reading.outcome = url ? Reading::Outcome::Address : Reading::Outcome::NoAddress;
    reading.url = url.value_or(QString());
    return reading;
}

Reading Failed(Reading::Outcome outcome)
{
    Reading reading;
    reading.outcome = outcome;
    return reading;
}

} // namespace

bool IsRegularFile(const QString& path)
{
    return PlainFile::IsRegularFile(path);
}

Reading Read(const QString& path)
{
    const PlainFile::Reading file = PlainFile::Read(path, kMaximumSize);
    switch (file.outcome) {
    case PlainFile::Reading::Outcome::Read:
        return Found(file.bytes);
    case PlainFile::Reading::Outcome::NotRegular:
        return Failed(Reading::Outcome::NotRegular);
    case PlainFile::Reading::Outcome::TooLarge:
        return Failed(Reading::Outcome::TooLarge);
    case PlainFile::Reading::Outcome::Missing:
    case PlainFile::Reading::Outcome::Unreadable:
        // A missing file and an unreadable one share the result after the switch; callers cannot
        // tell them apart.
        break;
    }
    return Failed(Reading::Outcome::Unreadable);
}

std::optional<QString> ReadUrl(const QString& path)
{
    const Reading reading = Read(path);
    if (reading.outcome != Reading::Outcome::Address)
        return std::nullopt;
    return reading.url;
}

QString ProblemText(Reading::Outcome outcome, const QString& name)
{
    switch (outcome) {
    case Reading::Outcome::Address:
        return QString();
    case Reading::Outcome::NoAddress:
        return QStringLiteral("「%1」にはアドレスがありません").arg(name);
    case Reading::Outcome::NotRegular:
        return QStringLiteral("「%1」は通常のファイルではないため読み込みませんでした").arg(name);
    case Reading::Outcome::TooLarge:
        return QStringLiteral("「%1」は 1 MB を超えるため読み込みませんでした").arg(name);
    case Reading::Outcome::Unreadable:
        break;
    }
    return QStringLiteral("「%1」を読み込めませんでした").arg(name);
}

} // namespace ShortcutFile
