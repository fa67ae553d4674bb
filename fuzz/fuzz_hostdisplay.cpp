// Any text as a host name. What is shown must name the same host, must be
// shown the same way again, and may hold letters outside ASCII only when
// every label passes the look-alike checks; it never holds invisible or
// format characters.
#include "core/browser/hostdisplay.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <QStringList>

namespace {

void Check(bool condition, const char* what, const QString& host, const QString& shown)
{
    if (!condition) {
        fprintf(stderr, "fuzz_hostdisplay: %s: \"%s\" shown as \"%s\"\n", what,
                qUtf8Printable(host), qUtf8Printable(shown));
        abort();
    }
}

bool IsAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // As a web address would carry it: hosts that QUrl takes.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(text);
    if (!url.isValid() || url.host().isEmpty())
        return 0;
    const QString host = url.host();
    const QString shown = HostDisplay::Shown(host);
    Check(HostDisplay::Shown(shown) == shown, "not stable", host, shown);
    Check(QUrl::toAce(shown) == QUrl::toAce(host), "names another host", host, shown);
    if (!IsAscii(shown)) {
        const QStringList labels = shown.split(u'.', Qt::SkipEmptyParts);
        for (const QString& label : labels)
            Check(HostDisplay::LabelSafe(label, labels.last()), "unsafe label shown", host, shown);
        for (QChar c : shown)
            Check(c.category() != QChar::Other_Format, "format character shown", host, shown);
    }
    // The whole address leads back to the same place.
    url.setPath(QStringLiteral("/p"));
    const QString address = HostDisplay::Address(url);
    Check(QUrl(address) == url, "address leads elsewhere", host, address);
    return 0;
}
