#include "engine/scriptdialogchannel.h"

#include <algorithm>
#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QUuid>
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
// the dialog. That confirm also tells the program the frame's page and
// origin, under a key the request then names. Should the request fail, the
// engine's own dialog is used. The script may be put in twice (by the page
// and by the profile, as engines differ in which reaches a frame of another
// process); the first one alone stays.
constexpr char kPageScript[] = R"((() => {
  const done = Symbol.for('tavrolin-script-dialogs');
  if (Object.prototype.hasOwnProperty.call(window, done)) return;
  Object.defineProperty(window, done, { value: true });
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

bool SameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}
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

ScriptDialogChannel::ScriptDialogChannel() : m_token(QUuid::createUuid().toString(QUuid::Id128)) {}

QString ScriptDialogChannel::PageScript() const
{
    return QString::fromLatin1(kPageScript).arg(QLatin1String(kScheme), m_token);
}

QString ScriptDialogChannel::ProbeMark() const
{
    return m_token + u' ';
}

void ScriptDialogChannel::Expect(const QString& key, const QUrl& origin, QObject* owner,
                                 Asked asked)
{
    // A key is asked for just before its request; a few are enough for the
    // frames that may ask at once, and what a failed request left is dropped.
    constexpr qsizetype kKept = 64;
    if (m_expected.size() == kKept)
        m_expected.removeFirst();
    m_expected.append(Expected{key, origin, owner, std::move(asked)});
}

void ScriptDialogChannel::Forget(QObject* owner)
{
    m_expected.removeIf([owner](const Expected& expected) { return expected.owner == owner; });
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
    // <token>/<kind>?k=<key>&t=<text>[&v=<value>]
    const QUrl url = job->requestUrl();
    const QString path = url.path();
    const qsizetype slash = path.indexOf(u'/');
    const QUrlQuery query(url);
    const QString key = query.queryItemValue(QStringLiteral("k"), QUrl::FullyDecoded);
    const auto expected =
        std::find_if(m_expected.begin(), m_expected.end(),
                     [&key](const Expected& expected) { return expected.key == key; });
    if (job->requestMethod() != "GET" || slash <= 0 || path.left(slash) != m_token ||
        key.isEmpty() || expected == m_expected.end()) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const Expected asker = *expected;
    m_expected.erase(expected);
    // From the frame the engine let ask: of the same origin, or both opaque
    // (a sandbox without allow-same-origin), which the engine names "null"
    // and not at all.
    const QUrl initiator = job->initiator();
    const bool opaque = initiator.toString() == QLatin1String("null") &&
                        asker.origin.host().isEmpty() && !asker.origin.isLocalFile();
    if (!asker.owner || (!opaque && !SameOrigin(initiator, asker.origin))) {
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
    request.origin = asker.origin;
    request.text = query.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded);
    request.value = query.queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
    request.job = job;
    asker.asked(request);
}
