#pragma once

#include <QString>

// What a page or a server calls a download is only a suggestion: these turn
// it into a plain file name and pick the folder the save dialog starts in.
// Qt Core only, so that a fuzzer can drive them without the engine.
namespace DownloadName {

// Longest name offered, in UTF-8 bytes: room is left for the engine's
// ".download" suffix of the partial file within the usual 255.
constexpr int kMaxBytes = 240;

// A bare file name: no folder parts (either separator), never "." or "..",
// no leading dot that would hide the file, control and direction-changing
// characters replaced, at most kMaxBytes long with its extension kept.
// Nor anything Qt's file dialog reads as more than a name: '"' (it takes
// quoted text as a list of names) and a leading '~' (a home folder).
// A name with nothing usable left becomes 「ダウンロード」 plus its extension.
QString Safe(const QString& suggested);

// `name` with the usual extension of the download's MIME type added when it
// has none ("pdf" as application/pdf: "pdf.pdf"); unchanged for a name with
// an extension and for types without one of their own.
QString WithTypeExtension(const QString& name, const QString& mimeType);

// Whether `path`, as a save dialog answered it, is one plain file to write:
// an absolute path whose last part is a name (not "." or "..", no '"'),
// in a folder that exists, and not itself a folder.
bool PlainTarget(const QString& path);

// The folder the save dialog starts in: the Downloads folder when it
// exists, otherwise `home`. Nothing is created.
QString StartFolder(const QString& downloads, const QString& home);

} // namespace DownloadName
