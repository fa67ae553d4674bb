// Writes the help page with a section on the engine this build runs on: the
// line "<!-- engine -->" of the page becomes that section.
// Usage: tavrolin_helppage <index.htm> <output>

#include "core/buildinfo.h"
#include "core/platform/engineage.h"

#include <QFile>
#include <QTextStream>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {

// Returns 1 so that main can print the message and end with a failing exit code in one return
// statement.
int Fail(const QString& message)
{
    QTextStream(stderr) << "tavrolin_helppage: " << message << '\n';
    return 1;
}

// Builds the HTML in up to three paragraphs. The middle one appears only when a Debian chromium
// version is known, so an empty current leaves out both the comparison and the warning.
QString Section(const EngineVersions& engine, const QString& current)
{
    QString html =
        QStringLiteral("<h2 id=\"engine\">ページを表示するエンジン</h2>\n"
                       "<p>この Tavrolin は、Qt WebEngine %1 (Chromium %2) でページを表示します。"
                       "このエンジンに入っているセキュリティ修正は Chromium %3 の分までで、"
                       "それより後に見つかった問題は修正されていません。"
                       "Debian は安定版の中で Qt WebEngine を更新しないため、"
                       "新しい修正は新しいエンジンとともに届きます。</p>\n")
            .arg(engine.webEngine, engine.chromium, engine.securityPatch);
    if (!current.isEmpty()) {
        html += QStringLiteral("<p>ビルドしたときの Debian の chromium パッケージは %1 でした。")
                    .arg(current);
        // The age is judged by the security patch version and not by the Chromium version the
        // engine is based on, because the fixes are what the warning is about.
        if (EngineAge::FixesOutdated(engine.securityPatch, current))
            html += QStringLiteral("このエンジンの修正はそれより 2 年以上古く、"
                                   "悪意のあるページから守られないおそれがあります。"
                                   "Debian 13 では、trixie-backports の新しいエンジンを使えます。");
        html += QStringLiteral("</p>\n");
    }
    html += QStringLiteral("<p>いま動いているエンジンの版は、<code>tavrolin --version</code> "
                           "で確かめられます。</p>\n");
    return html;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3)
        return Fail(QStringLiteral("usage: tavrolin_helppage <index.htm> <output>"));
    QFile in(QFile::decodeName(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return Fail(in.fileName() + QStringLiteral(": ") + in.errorString());
    QString page = QString::fromUtf8(in.readAll());
    const QString marker = QStringLiteral("<!-- engine -->\n");
    // The marker includes its line feed, so a marker ending in CRLF, or on a last line without a
    // line feed, counts as 0 and stops the tool. Two markers would give the page two headings with
    // the same id.
    if (page.count(marker) != 1)
        return Fail(in.fileName() + QStringLiteral(": no single line <!-- engine -->"));
    const EngineVersions engine{QString::fromLatin1(qWebEngineVersion()),
                                QString::fromLatin1(qWebEngineChromiumVersion()),
                                QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion())};
    // The page is completed in memory before the output is opened, so a missing input or marker
    // leaves an existing output file untouched.
    page.replace(marker, Section(engine, QString::fromLatin1(BuildInfo::kCurrentChromium)));
    QFile out(QFile::decodeName(argv[2]));
    // QFile buffers what it is given, so write alone can succeed on a full disk. The flush brings
    // such an error out while it can still be reported.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page.toUtf8()) < 0 ||
        !out.flush())
        return Fail(out.fileName() + QStringLiteral(": ") + out.errorString());
    return 0;
}
