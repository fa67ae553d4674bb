// Any bytes as an internet shortcut file. The reader must find exactly what
// a plain line-by-line scan finds: the rest of the first line that begins
// with "URL=", lines ending at CR, CRLF or LF. Reading the same bytes from a
// file must give the same answer.
#include "core/favorites/shortcutfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "fuzz_shortcut: %s\n", what);
        abort();
    }
}

std::optional<QString> ScanLines(const QString& text)
{
    QString line;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const QChar c = end ? QChar() : text[i];
        if (end || c == u'\r' || c == u'\n') {
            if (line.startsWith(QLatin1String("URL=")))
                return line.mid(4);
            line.clear();
            if (!end && c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            line.append(c);
        }
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrolin-fuzz-XXXXXX"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const QString text = ShortcutFile::DecodeText(bytes);
    const std::optional<QString> url = ShortcutFile::UrlFromText(text);
    Check(url == ScanLines(text), "address differs from a line-by-line scan");
    if (url)
        Check(!url->contains(u'\r') && !url->contains(u'\n'), "address holds a line ending");

    const QString path = dir.filePath(QStringLiteral("entry.url"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    // Beyond the size limit the file reader gives nothing, by design.
    const std::optional<QString> expected =
        bytes.size() <= ShortcutFile::kMaximumSize ? url : std::nullopt;
    Check(ShortcutFile::ReadUrl(path) == expected, "the file reader differs from the text reader");
    return 0;
}
