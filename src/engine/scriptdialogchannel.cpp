#include "engine/scriptdialogchannel.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {
constexpr char kScheme[] = "tavrolin-dialog";

// The page's own functions are taken before any script of the page runs,
// so that what the page does to them later cannot change where the dialog
// goes nor read the token. Whether the engine would show the frame's dialog
// at all (a sandbox without allow-modals, set by a frame's holder or by the
// document's own policy, a page being left) is asked of the engine itself:
// a confirm() of the engine marked as a question, which the program answers
// at once without showing anything, and which the engine drops as it would
// the dialog. That confirm also tells the program the frame's origin, under
// a key the request then names. Should the request fail, the engine's own
// dialog is used.
constexpr char kPageScript[] = R"((() => {
  const native = { alert: window.alert, confirm: window.confirm, prompt: window.prompt };
  const apply = Reflect.apply, encode = encodeURIComponent, parse = JSON.parse, toText = String;
  const Request = XMLHttpRequest, requests = Request.prototype;
  const open = requests.open, send = requests.send;
  const status = Object.getOwnPropertyDescriptor(requests, 'status').get;
  const body = Object.getOwnPropertyDescriptor(requests, 'responseText').get;
  const random = Crypto.prototype.getRandomValues, source = crypto, Words = Uint32Array;
  const hex = Number.prototype.toString;
  const base = '%1:%2/', mark = '%2 ';
  const newKey = () => {
    const words = apply(random, source, [new Words(4)]);
    let key = '';
    for (let i = 0; i < 4; ++i) key += (i ? '-' : '') + apply(hex, words[i], [16]);
    return key;
  };
  const dropped = {};
  const text = (args, at) => (args.length > at && args[at] !== undefined ? toText(args[at]) : '');
  const ask = (kind, args) => {
    for (const arg of args) if (typeof arg === 'symbol') return null;
    try {
      const key = newKey();
      if (!apply(native.confirm, window, [mark + key])) return dropped;
      // The dialog shows no more than its first thousand characters.
      let url = base + kind + '?k=' + key + '&t=' + encode(text(args, 0).slice(0, 1024));
      // Its line takes no more than 32767 characters of the default.
      if (kind === 'prompt') url += '&v=' + encode(text(args, 1).slice(0, 32767));
      if (url.length > 1000000) return null;
      const request = new Request();
      apply(open, request, ['GET', url, false]);
      apply(send, request, []);
      if (apply(status, request, []) !== 200) return null;
      const answer = parse(apply(body, request, []));
      return answer && typeof answer.ok === 'boolean' ? answer : null;
    } catch (e) {
      return null;
    }
  };
  window.alert = function alert(...args) {
    if (!ask('alert', args)) return apply(native.alert, window, args);
  };
  window.confirm = function confirm(...args) {
    const answer = ask('confirm', args);
    if (answer === dropped) return false;
    return answer ? answer.ok : apply(native.confirm, window, args);
  };
  window.prompt = function prompt(...args) {
    const answer = ask('prompt', args);
    if (answer === dropped) return null;
    if (!answer) return apply(native.prompt, window, args);
    return answer.ok ? toText(answer.value) : null;
  };
})();)";
} // namespace

void ScriptDialogChannel::RegisterScheme()
{
    static const bool registered = [] {
        QWebEngineUrlScheme scheme(kScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        // Reachable from every page by request, whatever its policy; it
        // serves nothing but the answers to the page's own dialogs.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                        QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
        QWebEngineUrlScheme::registerScheme(scheme);
        return true;
    }();
    (void)registered;
}

QByteArray ScriptDialogChannel::Scheme()
{
    return QByteArray(kScheme);
}

QString ScriptDialogChannel::PageScript(const QString& token)
{
    return QString::fromLatin1(kPageScript).arg(QLatin1String(kScheme), token);
}

QString ScriptDialogChannel::ProbeMark(const QString& token)
{
    return token + u' ';
}

void ScriptDialogChannel::Add(const QString& token, QObject* owner, Asked asked)
{
    m_pages.insert(token, Listener{owner, std::move(asked)});
}

void ScriptDialogChannel::Remove(const QString& token)
{
    m_pages.remove(token);
}

void ScriptDialogChannel::Answer(QWebEngineUrlRequestJob* job, bool accepted, const QString& value)
{
    if (!job)
        return;
    QJsonObject answer{{QStringLiteral("ok"), accepted}};
    if (accepted)
        answer.insert(QStringLiteral("value"), value);
    auto* reply = new QBuffer(job);
    reply->setData(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    reply->open(QIODevice::ReadOnly);
    job->reply("application/json", reply);
}

void ScriptDialogChannel::Refuse(QWebEngineUrlRequestJob* job)
{
    if (job)
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
}

void ScriptDialogChannel::requestStarted(QWebEngineUrlRequestJob* job)
{
    // <token>/<kind>?k=<key>&t=<text>[&v=<value>]
    const QUrl url = job->requestUrl();
    const QString path = url.path();
    const qsizetype slash = path.indexOf(u'/');
    const auto page = m_pages.constFind(path.left(slash));
    if (job->requestMethod() != "GET" || slash <= 0 || page == m_pages.constEnd() || !page->owner) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString kind = path.mid(slash + 1);
    ScriptDialogRequest request;
    if (kind == QLatin1String("alert")) {
        request.kind = ScriptDialogKind::Alert;
    } else if (kind == QLatin1String("confirm")) {
        request.kind = ScriptDialogKind::Confirm;
    } else if (kind == QLatin1String("prompt")) {
        request.kind = ScriptDialogKind::Prompt;
    } else {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QUrlQuery query(url);
    request.initiator = job->initiator();
    request.key = query.queryItemValue(QStringLiteral("k"), QUrl::FullyDecoded);
    request.text = query.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded);
    request.value = query.queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
    request.job = job;
    page->asked(request);
}
