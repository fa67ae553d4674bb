// Any text as the name a server or page gives a download. The result must be
// a bare, visible file name that fits the file system and that the save
// dialog takes as one name, and offering it again must change nothing.
#include "core/browser/downloadname.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char* what, const QString& name)
{
    if (!condition) {
        fprintf(stderr, "fuzz_downloadname: %s: \"%s\"\n", what, qUtf8Printable(name));
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks UTF-8 or raw UTF-16, which may hold unpaired
    // surrogates.
    if (size == 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    const QString suggested =
        (data[0] & 1) ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes), length / 2)
                      : QString::fromUtf8(bytes, length);

    const QString name = DownloadName::Safe(suggested);
    Check(!name.isEmpty(), "empty name", name);
    Check(!name.contains(u'/') && !name.contains(u'\\'), "folder part left", name);
    Check(name != QLatin1String(".") && name != QLatin1String(".."), "dot name", name);
    Check(!name.startsWith(u'.'), "hidden name", name);
    Check(name.isValidUtf16(), "broken UTF-16", name);
    Check(name.toUtf8().size() <= DownloadName::kMaxBytes, "too long", name);
    Check(name == name.trimmed(), "blanks at an end", name);
    // Qt's save dialog reads these as a list of names and a home folder.
    Check(!name.contains(u'"'), "quote left", name);
    Check(!name.startsWith(u'~'), "leading tilde", name);
    for (QChar c : name) {
        const QChar::Category category = c.category();
        Check(c.unicode() >= 0x20 && !(c.unicode() >= 0x7f && c.unicode() <= 0x9f) &&
                  category != QChar::Other_Format && category != QChar::Separator_Line &&
                  category != QChar::Separator_Paragraph,
              "control or format character left", name);
    }
    Check(DownloadName::Safe(name) == name, "not stable when offered again", name);
    return 0;
}
