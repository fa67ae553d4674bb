/*
 * Builds the Japanese wording shown for permission requests, script and sign-in dialogs, crashed
 * or stuck pages, and downloads. The functions are free and share no state, so the order of calls
 * does not matter; each turns its arguments into a finished string. Text that comes from a page or
 * server is cut, decoded or escaped before it enters a sentence. Some results feed others: a realm
 * passes through RealmText on its way into SignInText, and an empty DownloadFailureReason makes
 * DownloadFailedText drop its brackets.
 */
#include "engine/pagetexts.h"

#include "core/browser/hostdisplay.h"

#include <algorithm>
#include <QLocale>
#include <QStringDecoder>
#include <QUrl>
#include <QWebEngineDownloadRequest>

QString SiteName(const QUrl& url)
{
    if (url.isLocalFile() || url.scheme() == QLatin1String("file"))
        return QStringLiteral("ローカル ファイル");
    const QString host = HostDisplay::Shown(url.host());
    if (host.isEmpty())
        return QStringLiteral("このページ");
    // QUrl::host() gives an IPv6 address without brackets. They go back on so that the port stays
    // readable: ::1 with port 8080 becomes [::1]:8080.
    const QString shown =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    // port() is -1 unless the address itself gives one, so a scheme's default port is not added.
    return url.port() >= 0 ? shown + QLatin1Char(':') + QString::number(url.port()) : shown;
}

QString PermissionName(PagePermission permission)
{
    // There is no default label, so a compiler can warn when a new permission lacks a name.
    // Unknown, and a value outside the enumeration, reach the general text below.
    switch (permission) {
    case PagePermission::Location:
        return QStringLiteral("現在地の取得");
    case PagePermission::Microphone:
        return QStringLiteral("マイクの使用");
    case PagePermission::Camera:
        return QStringLiteral("カメラの使用");
    case PagePermission::CameraAndMicrophone:
        return QStringLiteral("カメラとマイクの使用");
    case PagePermission::MouseLock:
        return QStringLiteral("マウス ポインターの固定");
    case PagePermission::ScreenShare:
        return QStringLiteral("画面の共有");
    case PagePermission::ScreenAndAudioShare:
        return QStringLiteral("画面と音声の共有");
    case PagePermission::Notifications:
        return QStringLiteral("通知の表示");
    case PagePermission::ClipboardRead:
        return QStringLiteral("クリップボードの読み取り");
    case PagePermission::LocalFonts:
        return QStringLiteral("パソコンのフォント一覧の取得");
    case PagePermission::Unknown:
        break;
    }
    return QStringLiteral("不明な機能の使用");
}

QString PermissionQuestion(const QString& site, const QString& feature)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the site is left as
    // it is.
    return QStringLiteral("%1 が%2を求めています。\n許可しますか？").arg(site, feature);
}

QString ScriptDialogText(const QString& message)
{
    // Counted in UTF-16 units, so a character outside the basic plane uses two of them.
    constexpr qsizetype kMaxCharacters = 1000;
    constexpr qsizetype kMaxLines = 20;
    qsizetype end = qMin(message.size(), kMaxCharacters);
    qsizetype lines = 1;
    for (qsizetype at = 0; at < end; ++at) {
        // Counting starts at 1, so the 20th line break raises it to 21 and the cut falls just
        // before that break: 20 lines stay, with no empty one after them.
        if (message.at(at) == u'\n' && ++lines > kMaxLines) {
            end = at;
            break;
        }
    }
    // Never between the halves of a surrogate pair.
    if (end > 0 && end < message.size() && message.at(end - 1).isHighSurrogate())
        --end;
    // Neither limit applied, so the message goes out unchanged. Otherwise the ellipsis marks the
    // cut, which makes the longest result 1001 units.
    if (end == message.size())
        return message;
    return message.left(end) + QChar(0x2026);
}

QString StopDialogsText()
{
    return QStringLiteral("このページのダイアログをこれ以上表示しない");
}

QString StopPageQuestion()
{
    return QStringLiteral("このページは応答していません。ページを停止しますか？");
}

QString StopPageDetail()
{
    return QStringLiteral("同じサイトを表示しているほかのウィンドウのページも停止します。"
                          "F5 キーで読み込み直せます。");
}

QString RealmText(const QString& realm)
{
    QString text = realm;
    // The engine decodes the header as Latin-1; servers here mostly send UTF-8.
    const bool narrow =
        std::all_of(realm.cbegin(), realm.cend(), [](QChar c) { return c.unicode() < 0x100; });
    // toLatin1() gives the original bytes back only if every character is below 0x100. The bytes
    // C3 A9 arrive as two characters and become "é".
    if (narrow) {
        // Stateless makes a sequence cut off at the end count as an error instead of being held
        // back for more input.
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The call returns a lazy proxy; converting it to QString does the decoding, so hasError()
        // means something only after this line.
        const QString decoded = decode(realm.toLatin1());
        // A lone E9, "é" in Latin-1, is not valid UTF-8, so such a realm keeps its first reading.
        if (!decode.hasError())
            text = decoded;
    }
    // Must follow the decoding: UTF-8 continuation bytes 80 to 9F look like control characters
    // until then, and decoding can itself yield format characters such as U+202E. Line breaks go
    // too, which keeps the realm on one line.
    text.removeIf([](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    return text;
}

QString SignInText(const QString& site, const QString& realm, bool proxy)
{
    QString text = proxy ? QStringLiteral("プロキシ %1 がユーザー名とパスワードを求めています。")
                         : QStringLiteral("%1 がユーザー名とパスワードを求めています。");
    // Filled in before the realm is appended, so a "%1" in the realm is never taken for a place to
    // fill.
    text = text.arg(site);
    if (!realm.isEmpty())
        text += QLatin1Char('\n') + QStringLiteral("領域: %1").arg(RealmText(realm));
    return text;
}

QString CrashPageTitle()
{
    return QStringLiteral("ページを表示できません");
}

QString CrashPageHtml(const QUrl& address)
{
    // Escaped because the address goes into markup, where a "&" or "<" in it would be read as
    // HTML.
    const QString shown =
        HostDisplay::Address(address, QUrl::PrettyDecoded | QUrl::RemovePassword).toHtmlEscaped();
    return QStringLiteral("<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\">"
                          "<title>%1</title></head><body>"
                          "<h1>%1</h1>"
                          "<p>このページを表示していたプロセスが終了しました。</p>"
                          "<p>アドレス: <span id=\"address\">%2</span></p>"
                          "<p>[更新] ボタンか F5 キーで、もう一度読み込みます。</p>"
                          "</body></html>")
        .arg(CrashPageTitle(), shown);
}

namespace {
QString Size(qint64 bytes)
{
    // The traditional format counts in steps of 1024, so 1536 bytes show as 1.5 in the kilobyte
    // unit.
    return QLocale(QLocale::Japanese)
        .formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}
} // namespace

QString DownloadProgressText(const QString& fileName, qint64 received, qint64 total)
{
    // Zero is treated like an unknown total, which also keeps the division below from dividing by
    // zero.
    if (total <= 0)
        return QStringLiteral("ダウンロード中: %1 (%2)").arg(fileName, Size(received));
    // Multiplied before dividing, as integer division would give 0 until the end: 512 of 2048 is
    // 51200 / 2048 = 25. The clamp holds the figure at 100 when more arrives than was announced.
    const int percent = int(std::clamp<qint64>(received * 100 / total, 0, 100));
    return QStringLiteral("ダウンロード中: %1 %2% (%3 / %4)")
        .arg(fileName)
        .arg(percent)
        .arg(Size(received), Size(total));
}

QString ManyDownloadsQuestion(const QString& site)
{
    return QStringLiteral("%1 が複数のファイルを続けてダウンロードしようとしています。\n"
                          "許可しますか？")
        .arg(site);
}

QString PopupBlockedText()
{
    return QStringLiteral("ポップアップをブロックしました");
}

QString DownloadDoneText(const QString& path)
{
    return QStringLiteral("ダウンロードが完了しました: %1").arg(path);
}

QString DownloadCancelledText(const QString& fileName)
{
    return QStringLiteral("ダウンロードを中止しました: %1").arg(fileName);
}

QString DownloadNotPlainText(const QString& path)
{
    return QStringLiteral("%1 には保存できません。ダウンロードを中止しました。").arg(path);
}

QString DownloadFailureReason(int reason)
{
    switch (reason) {
    case QWebEngineDownloadRequest::NoReason:
        // Empty means there is nothing to explain.
        return QString();
    case QWebEngineDownloadRequest::FileAccessDenied:
        return QStringLiteral("保存先に書き込めません");
    case QWebEngineDownloadRequest::FileNoSpace:
        return QStringLiteral("ディスクの空きが足りません");
    case QWebEngineDownloadRequest::FileNameTooLong:
        return QStringLiteral("ファイル名が長すぎます");
    case QWebEngineDownloadRequest::FileTooLarge:
        return QStringLiteral("ファイルが大きすぎます");
    case QWebEngineDownloadRequest::NetworkTimeout:
        return QStringLiteral("ネットワークの応答がありません");
    case QWebEngineDownloadRequest::NetworkDisconnected:
        return QStringLiteral("ネットワークから切断されました");
    case QWebEngineDownloadRequest::ServerUnauthorized:
    case QWebEngineDownloadRequest::ServerForbidden:
        return QStringLiteral("サーバーに拒否されました");
    case QWebEngineDownloadRequest::ServerCertProblem:
        return QStringLiteral("サーバーの証明書に問題があります");
    case QWebEngineDownloadRequest::ServerUnreachable:
        return QStringLiteral("サーバーに接続できません");
    case 38: // the body ended before its announced length
        return QStringLiteral("データが途中で途切れました");
    case QWebEngineDownloadRequest::UserCanceled:
        return QStringLiteral("中止されました");
    case 41: // the program was closed
        return QStringLiteral("プログラムの終了で中断されました");
    default:
        break;
    }
    // Reasons not named above are sorted by range, relying on the enumeration's order of file,
    // network, then server. The tests must stay in this order: NetworkFailed itself fails the
    // first and passes the second, while ServerFailed and higher values reach the last line.
    if (reason < QWebEngineDownloadRequest::NetworkFailed)
        return QStringLiteral("ファイルに書き込めません");
    if (reason < QWebEngineDownloadRequest::ServerFailed)
        return QStringLiteral("ネットワークのエラー");
    return QStringLiteral("サーバーのエラー");
}

QString DownloadFailedText(const QString& fileName, const QString& reason)
{
    return reason.isEmpty()
               ? QStringLiteral("ダウンロードに失敗しました: %1").arg(fileName)
               : QStringLiteral("ダウンロードに失敗しました: %1 (%2)").arg(fileName, reason);
}
