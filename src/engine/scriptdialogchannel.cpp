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
// goes nor read the token. Where the page's dialogs may be held back by the
// engine (a sandboxed frame, an opaque origin) or the frame's embedder cannot
// be seen (a frame of another site), the engine's own dialog is used; so it
// is when the request fails (a page being left refuses it).
constexpr char kPageScript[] = R"((() => {
  const native = { alert: window.alert, confirm: window.confirm, prompt: window.prompt };
  const apply = Reflect.apply, encode = encodeURIComponent, parse = JSON.parse, toText = String;
  const Request = XMLHttpRequest, requests = Request.prototype;
  const open = requests.open, send = requests.send;
  const status = Object.getOwnPropertyDescriptor(requests, 'status').get;
  const body = Object.getOwnPropertyDescriptor(requests, 'responseText').get;
  const frameOf = Object.getOwnPropertyDescriptor(window, 'frameElement').get;
  const parentOf = Object.getOwnPropertyDescriptor(window, 'parent').get;
  const originOf = Object.getOwnPropertyDescriptor(window, 'origin').get;
  const hasAttribute = Element.prototype.hasAttribute;
  const base = '%1:%2/';
  const routed = () => {
    try {
      if (apply(originOf, window, []) === 'null') return false;
      for (let w = window; ; ) {
        const up = apply(parentOf, w, []);
        if (up === w) return true;
        const frame = apply(frameOf, w, []);
        if (!frame || apply(hasAttribute, frame, ['sandbox'])) return false;
        w = up;
      }
    } catch (e) {
      return false;
    }
  };
  const text = (args, at) => (args.length > at && args[at] !== undefined ? toText(args[at]) : '');
  const ask = (kind, args) => {
    if (!routed()) return null;
    for (const arg of args) if (typeof arg === 'symbol') return null;
    try {
      // The dialog shows no more than its first thousand characters.
      let url = base + kind + '?t=' + encode(text(args, 0).slice(0, 1024));
      if (kind === 'prompt') url += '&v=' + encode(text(args, 1));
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
    return answer ? answer.ok : apply(native.confirm, window, args);
  };
  window.prompt = function prompt(...args) {
    const answer = ask('prompt', args);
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

void ScriptDialogChannel::requestStarted(QWebEngineUrlRequestJob* job)
{
    // <token>/<kind>?t=<text>[&v=<value>]
    const QUrl url = job->requestUrl();
    const QString path = url.path();
    const qsizetype slash = path.indexOf(u'/');
    const auto page = m_pages.constFind(path.left(slash));
    const QUrl origin = job->initiator();
    if (job->requestMethod() != "GET" || slash <= 0 || page == m_pages.constEnd() || !page->owner ||
        !origin.isValid() || (origin.host().isEmpty() && !origin.isLocalFile())) {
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
    request.origin = origin;
    request.text = query.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded);
    request.value = query.queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
    request.job = job;
    page->asked(request);
}
