#include "core/browser/hostdisplay.h"

#include "core/browser/codepoints.h"

#include <algorithm>
#include <initializer_list>
#include <QList>
#include <QSet>
#include <QStringList>
#include <utility>

namespace {

using Scripts = QSet<QChar::Script>;

bool OneOf(char32_t c, std::initializer_list<char32_t> set)
{
    return std::find(set.begin(), set.end(), c) != set.end();
}

// Letters of other scripts that can pass for Latin ones; a label made of
// them alone is a whole-script look-alike of a Latin name.
bool CyrillicLikeLatin(char32_t c)
{
    return OneOf(c, {0x0430, 0x0433, 0x0435, 0x043e, 0x043f, 0x0440, 0x0441, 0x0443, 0x0445,
                     0x044a, 0x044b, 0x044c, 0x044e, 0x0455, 0x0456, 0x0458, 0x0461, 0x0475,
                     0x04bb, 0x04bd, 0x04cf, 0x0501, 0x050d, 0x0517, 0x051b, 0x051d});
}

bool GreekLikeLatin(char32_t c)
{
    return OneOf(c, {0x03b1, 0x03b7, 0x03b9, 0x03ba, 0x03bd, 0x03bf, 0x03c1, 0x03c4, 0x03c5, 0x03c7,
                     0x03f2});
}

bool ArmenianLikeLatin(char32_t c)
{
    return OneOf(c, {0x0561, 0x0566, 0x0570, 0x0578, 0x057c, 0x057d, 0x0581, 0x0584, 0x0585});
}

// Latin letters outside ASCII that read as plain ASCII ones or as signs.
bool LatinLookAlike(char32_t c)
{
    return OneOf(c, {0x0131, 0x0138, 0x01c0, 0x01c1, 0x01c2, 0x01c3, 0x0237, 0x0251, 0x0261, 0x0269,
                     0x026a, 0x0274, 0x0280, 0x028f, 0x0299, 0x029c, 0x029f}) ||
           (c >= 0x1d00 && c <= 0x1d2b);
}

// Top-level domains of places that write in the script: there a name in it
// is expected, not a disguise.
bool TldWrites(const QString& tld, QChar::Script script, const QStringList& domains)
{
    if (domains.contains(tld))
        return true;
    for (char32_t c : CodePoints(tld)) {
        if (QChar::script(c) == script)
            return true;
    }
    return false;
}

// Script mixes that one language writes in a single word.
bool AllowedMix(const Scripts& scripts)
{
    static const QList<Scripts> mixes = {
        {QChar::Script_Latin, QChar::Script_Han, QChar::Script_Hiragana, QChar::Script_Katakana},
        {QChar::Script_Latin, QChar::Script_Han, QChar::Script_Bopomofo},
        {QChar::Script_Latin, QChar::Script_Han, QChar::Script_Hangul},
    };
    if (scripts.size() <= 1)
        return true;
    return std::any_of(mixes.begin(), mixes.end(),
                       [&scripts](const Scripts& mix) { return mix.contains(scripts); });
}

bool IsAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Characters that show as nothing or as a blank, turn the text's direction
// or pose as the padlock: decoded in an address they could push the host
// out of sight or make the rest read as another address.
bool Misleading(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return true;
    default:
        break;
    }
    // Hangul fillers, the braille blank, the grapheme joiner, variation
    // selectors and the Khmer inherent vowels look like nothing at all; the
    // padlocks pose as the sign of a secure page.
    return OneOf(c, {0x034f, 0x115f, 0x1160, 0x17b4, 0x17b5, 0x2800, 0x3164, 0xffa0, 0x1f50f,
                     0x1f510, 0x1f512, 0x1f513}) ||
           (c >= 0xfe00 && c <= 0xfe0f) || (c >= 0xe0100 && c <= 0xe01ef);
}

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// The byte of an escape "%XX" at `at`, or -1.
int EscapedByte(const QString& text, qsizetype at)
{
    if (at + 2 >= text.size() || text.at(at) != u'%')
        return -1;
    const int high = HexValue(text.at(at + 1));
    const int low = HexValue(text.at(at + 2));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The UTF-8 sequence at the start of `bytes`: its length and code point, or
// a length of 0 when it is not a valid one or is ASCII.
std::pair<int, char32_t> Utf8At(const QList<int>& bytes, qsizetype at)
{
    const int lead = bytes.at(at);
    const int length = lead >= 0xf0 && lead <= 0xf4  ? 4
                       : lead >= 0xe0 && lead < 0xf0 ? 3
                       : lead >= 0xc2 && lead < 0xe0 ? 2
                                                     : 0;
    if (length == 0 || at + length > bytes.size())
        return {0, 0};
    char32_t c = static_cast<char32_t>(lead & (0x7f >> length));
    for (int i = 1; i < length; ++i) {
        const int next = bytes.at(at + i);
        if ((next & 0xc0) != 0x80)
            return {0, 0};
        c = (c << 6) | static_cast<char32_t>(next & 0x3f);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return {0, 0};
    return {length, c};
}

// `text` with its escaped characters outside ASCII decoded, except those
// that mislead; escapes of ASCII and broken sequences stay as they are.
QString DecodedWhereSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        QList<int> bytes;
        for (qsizetype at = i; EscapedByte(text, at) >= 0; at += 3)
            bytes.append(EscapedByte(text, at));
        if (bytes.isEmpty()) {
            out += text.at(i++);
            continue;
        }
        for (qsizetype k = 0; k < bytes.size();) {
            const auto [length, c] = Utf8At(bytes, k);
            const int taken = length > 0 ? length : 1;
            if (length > 0 && !Misleading(c))
                out += QString::fromUcs4(&c, 1);
            else
                out += QStringView(text).mid(i + 3 * k, 3 * taken);
            k += taken;
        }
        i += 3 * bytes.size();
    }
    return out;
}

// `text` is the address with every character outside ASCII escaped, so its
// host is in ASCII form; gives it with the host in the form Shown() gives.
QString WithHostShown(const QUrl& url, const QString& text)
{
    const QString host = url.host(QUrl::EncodeUnicode);
    if (host.isEmpty())
        return text;
    const QString shown = HostDisplay::Shown(url.host());
    if (shown == host)
        return text;
    // Swap the host inside the text's authority, leaving every other part
    // exactly as QUrl formats it.
    const QString lead = url.scheme() + QStringLiteral("://");
    if (!text.startsWith(lead))
        return text;
    const qsizetype start = lead.size();
    qsizetype end = text.size();
    for (QChar stop : {u'/', u'?', u'#'}) {
        const qsizetype at = text.indexOf(stop, start);
        if (at >= 0)
            end = std::min(end, at);
    }
    const qsizetype at = text.lastIndexOf(u'@', end - 1);
    const qsizetype hostStart = at >= start ? at + 1 : start;
    qsizetype hostEnd = text.indexOf(u':', hostStart);
    if (hostEnd < 0 || hostEnd > end)
        hostEnd = end;
    const QStringView inText = QStringView(text).mid(hostStart, hostEnd - hostStart);
    if (inText.compare(host, Qt::CaseInsensitive) != 0)
        return text;
    return text.left(hostStart) + shown + text.mid(hostEnd);
}

} // namespace

namespace HostDisplay {

bool LabelSafe(const QString& label, const QString& tld)
{
    if (IsAscii(label))
        return true;
    Scripts scripts;
    bool marks = false;
    bool prolongedSound = false;
    bool notCyrillicLike = false;
    bool notGreekLike = false;
    bool notArmenianLike = false;
    for (char32_t c : CodePoints(label)) {
        if (c < 0x80) {
            if (QChar::isLetter(c))
                scripts.insert(QChar::Script_Latin);
            else if (!QChar::isDigit(c) && c != u'-')
                return false;
            continue;
        }
        const QChar::Script script = QChar::script(c);
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
            break;
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
            marks = true;
            break;
        case QChar::Number_DecimalDigit:
            // Digits of a script belong with it; wide or other common
            // digits pose as ASCII ones.
            if (script == QChar::Script_Common)
                return false;
            break;
        default:
            // Signs, punctuation (the katakana middle dot among them),
            // spaces, invisible and format characters.
            return false;
        }
        if (LatinLookAlike(c))
            return false;
        if (c == 0x30fc)
            prolongedSound = true;
        if (script != QChar::Script_Common && script != QChar::Script_Inherited)
            scripts.insert(script);
        if (QChar::isLetter(c)) {
            notCyrillicLike = notCyrillicLike || !CyrillicLikeLatin(c);
            notGreekLike = notGreekLike || !GreekLikeLatin(c);
            notArmenianLike = notArmenianLike || !ArmenianLikeLatin(c);
        }
    }
    if (!AllowedMix(scripts))
        return false;
    // Precomposed forms exist for the accented letters of these scripts, so
    // a separate mark on them only disguises a letter (i with a dot above).
    for (QChar::Script script :
         {QChar::Script_Latin, QChar::Script_Cyrillic, QChar::Script_Greek}) {
        if (marks && scripts.contains(script))
            return false;
    }
    // The long vowel mark reads as a dash outside Japanese kana.
    if (prolongedSound && !scripts.contains(QChar::Script_Hiragana) &&
        !scripts.contains(QChar::Script_Katakana))
        return false;
    if (scripts == Scripts{QChar::Script_Cyrillic} && !notCyrillicLike &&
        !TldWrites(tld, QChar::Script_Cyrillic,
                   {QStringLiteral("ru"), QStringLiteral("su"), QStringLiteral("ua"),
                    QStringLiteral("by"), QStringLiteral("bg"), QStringLiteral("kz"),
                    QStringLiteral("kg"), QStringLiteral("mk"), QStringLiteral("mn"),
                    QStringLiteral("rs"), QStringLiteral("tj"), QStringLiteral("uz")}))
        return false;
    if (scripts == Scripts{QChar::Script_Greek} && !notGreekLike &&
        !TldWrites(tld, QChar::Script_Greek,
                   {QStringLiteral("gr"), QStringLiteral("cy"), QStringLiteral("eu")}))
        return false;
    if (scripts == Scripts{QChar::Script_Armenian} && !notArmenianLike &&
        !TldWrites(tld, QChar::Script_Armenian, {QStringLiteral("am")}))
        return false;
    return true;
}

QString Shown(const QString& host)
{
    // Addresses of numbers and plain ASCII names have nothing to disguise.
    if (host.contains(u':') ||
        (IsAscii(host) && !host.contains(QLatin1String("xn--"), Qt::CaseInsensitive)))
        return host;
    const QByteArray ace = QUrl::toAce(host);
    if (ace.isEmpty())
        return host;
    const QString unicode = QUrl::fromAce(ace, QUrl::IgnoreIDNWhitelist);
    // A label that does not encode back to itself is not shown decoded: it
    // would name another host.
    if (IsAscii(unicode) || QUrl::toAce(unicode).compare(ace, Qt::CaseInsensitive) != 0)
        return QString::fromLatin1(ace);
    const QStringList labels = unicode.split(u'.');
    QString tld;
    for (auto it = labels.crbegin(); it != labels.crend() && tld.isEmpty(); ++it)
        tld = *it;
    for (const QString& label : labels) {
        if (!LabelSafe(label, tld))
            return QString::fromLatin1(ace);
    }
    return unicode;
}

QString Address(const QUrl& url, QUrl::FormattingOptions options)
{
    // Escaped first, and decoded here: QUrl's own decoding drops some
    // invisible characters altogether, so what it shows would lead elsewhere.
    const QString escaped = url.toString(options | QUrl::EncodeUnicode | QUrl::EncodeSpaces);
    return WithHostShown(url, DecodedWhereSafe(escaped));
}

QString AddressText(const QString& address)
{
    const QUrl url(address);
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return address;
    return Address(url, QUrl::PrettyDecoded | QUrl::RemoveUserInfo);
}

} // namespace HostDisplay
