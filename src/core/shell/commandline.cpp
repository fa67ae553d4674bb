/*
 * Turns the program's arguments into an action with its addresses, and a single argument into what
 * a window opens. Parsing only records the outcome and leaves the addresses as typed; resolving
 * one against a folder is a separate step. That step goes by the argument's spelling first and
 * looks at the disk only when the spelling does not settle it.
 */
#include "core/shell/commandline.h"

#include "core/buildinfo.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

bool HasScheme(const QString& text)
{
    return text.contains(QLatin1String("://"));
}

// Names that end like a page or a document on the disk; no web host ends so.
bool HasFileSuffix(const QString& name)
{
    static const char* const kSuffixes[] = {"htm",  "html", "xhtml", "shtml", "mht", "mhtml",
                                            "txt",  "pdf",  "xml",   "svg",   "png", "jpg",
                                            "jpeg", "gif",  "webp",  "url"};
    // Only the text after the last dot counts, in either case: "a.b.PDF" matches, "example.org"
    // gives "org" and does not.
    const QString suffix = QFileInfo(name).suffix();
    for (const char* known : kSuffixes) {
        if (suffix.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// "example.org/a.htm", "localhost/a", "host:8080/a": a host before the
// first separator, as typed in the address box.
bool StartsWithHost(const QString& text)
{
    // The suffix is tested before the dot, since "page.htm/x" has a dot in its first part too and
    // would otherwise pass for a host.
    const QString first = text.section(u'/', 0, 0);
    if (first.isEmpty() || HasFileSuffix(first))
        return false;
    return first.contains(u'.') || first.contains(u':') ||
           first.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// A name of a file that is not there ("nothere.htm", "sub/page") is still
// a file name, never a web host to look up.
bool NamesAFile(const QString& argument)
{
    // Settled before StartsWithHost is asked, which would see the dots in "../page" and take ".."
    // for a host.
    if (argument.startsWith(QLatin1String("./")) || argument.startsWith(QLatin1String("../")) ||
        argument == QLatin1String(".") || argument == QLatin1String(".."))
        return true;
    if (argument.contains(u'/'))
        return !StartsWithHost(argument);
    return HasFileSuffix(argument);
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("ヘルプ"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("バージョン"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("address"), QString());

    CommandLine result;
    // The parser skips the first entry as the program name, so an empty list is given one. parse()
    // returns false on a bad option, where process() would end the program.
    if (!parser.parse(arguments.isEmpty() ? QStringList{QStringLiteral("tavrolin")} : arguments)) {
        result.action = CommandLine::Action::Error;
        const QStringList unknown = parser.unknownOptionNames();
        // Empty when parsing failed for another reason, such as a value given to a flag
        // ("--help=x").
        const QString name = unknown.value(0);
        result.error =
            name.isEmpty()
                ? QStringLiteral("コマンドラインが正しくありません")
                : QStringLiteral("不明なオプションです: %1")
                      .arg((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        return result;
    }
    // Help wins when both options are given.
    if (parser.isSet(help))
        result.action = CommandLine::Action::Help;
    else if (parser.isSet(version))
        result.action = CommandLine::Action::Version;
    result.addresses = parser.positionalArguments();
    return result;
}

QString CommandLineHelp()
{
    return QStringLiteral(
        "使い方: tavrolin [オプション] [アドレスまたはファイル]...\n"
        "\n"
        "ウェブページやファイルを、ひとつずつ新しいウィンドウに開きます。\n"
        "Tavrolin がすでに起動しているときは、そのフレームの中に開きます。\n"
        "何も指定しないと、設定どおりに起動します。\n"
        "\n"
        "オプション:\n"
        "  -h, --help     このヘルプを表示して終了します\n"
        "  -v, --version  バージョンを表示して終了します\n"
        "  --             これより後ろはすべてアドレスまたはファイルとして扱います\n"
        "\n"
        "引数:\n"
        "  アドレス       https://example.org/ などのウェブのアドレス\n"
        "  ファイル       ページのファイルのパス (今いるフォルダーからの相対パスも可)\n");
}

QString CommandLineVersion()
{
    return QStringLiteral("Tavrolin %1.%2.%3")
        .arg(BuildInfo::kVersionMajor)
        .arg(BuildInfo::kVersionMinor)
        .arg(BuildInfo::kVersionPatch);
}

QString AddressFromArgument(const QString& argument, const QString& workingDir)
{
    if (argument.isEmpty() || HasScheme(argument) || QDir::isAbsolutePath(argument))
        return argument;
    const QDir folder(workingDir);
    // A file on the disk wins over a host reading: "example.org" becomes a path if the folder
    // holds a file of that name, and is returned unchanged otherwise.
    if (!NamesAFile(argument) && !QFileInfo::exists(folder.filePath(argument)))
        return argument;
    // From /home/docs, "../a.htm" becomes /home/a.htm; the dots are folded as text, so the file
    // need not exist.
    return QDir::cleanPath(folder.absoluteFilePath(argument));
}
