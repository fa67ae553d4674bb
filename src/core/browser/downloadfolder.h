#pragma once

#include <functional>
#include <QString>

// Where a download goes when the user is not asked: the folder the settings
// name, or the one the desktop calls its download folder. Qt Core only.
namespace DownloadFolder {

// The desktop's download folder as `xdg-user-dir DOWNLOAD` names it (e.g.
// ~/ダウンロード); `fallback` when the tool is missing or the desktop names
// none (the tool then answers the home folder itself).
QString Desktop(const QString& fallback);

// The folder of the Download Folder setting when it names one (a leading
// "~" is the home folder, a relative path lies in it), else Desktop.
QString Chosen(const QString& setting, const QString& fallback);

// `name` in `folder`, or the first of "name (2).ext", "name (3).ext", ...
// that `taken` does not claim; empty when every one up to 999 is.
QString FreePath(const QString& folder, const QString& name,
                 const std::function<bool(const QString& path)>& taken);

} // namespace DownloadFolder
