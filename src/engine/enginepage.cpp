#include "engine/enginepage.h"

#include "core/browser/addressrules.h"
#include "engine/downloadmanager.h"
#include "engine/engineprofile.h"
#include "engine/pageprompts.h"
#include "engine/pagetexts.h"
#include "engine/passwordstore.h"
#include "widgets/openfiledialog.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeDatabase>
#include <QTimer>
#include <QUuid>
#include <QWebEngineCertificateError>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineView>
#include <utility>

EnginePage::EnginePage(EngineProfile& engine, QObject* parent)
    : QWebEnginePage(engine.profile(), parent), m_engine(engine), m_hangWatch(*this, engine)
{
    connect(this, &QWebEnginePage::authenticationRequired, this,
            &EnginePage::onAuthenticationRequired);
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            &EnginePage::onProxyAuthenticationRequired);
    AnswerPermissionRequests(
        this, [this](const QUrl& origin, PagePermission permission, PermissionAnswer answer) {
            AllowPermission(origin, permission, std::move(answer));
        });
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            &EnginePage::onRenderProcessTerminated);
    // Never accept a bad certificate: the engine shows its error page.
    connect(this, &QWebEnginePage::certificateError, this,
            [](const QWebEngineCertificateError& error) {
                QWebEngineCertificateError refused = error;
                refused.rejectCertificate();
            });
    connect(&engine.contentBlocker(), &ContentBlocker::RequestBlocked, this,
            &EnginePage::onRequestBlocked);
    m_signInMark = QUuid::createUuid().toString(QUuid::WithoutBraces) + u' ';
    WatchPage();
    connect(this, &QWebEnginePage::loadFinished, this, &EnginePage::onLoadFinishedForSignIns);
    // A page whose site already has a renderer can commit its first document
    // before the script inserted for it gets there: its document is given the
    // hiding once loaded (the script runs once a document).
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok || m_hidingSource.isEmpty() || url().adjusted(QUrl::RemoveFragment) != m_hidingUrl)
            return;
        // Asked first: the whole script again would cost the renderer its
        // text once more.
        runJavaScript(QStringLiteral("window.tavrolinHiding === true"),
                      QWebEngineScript::ApplicationWorld,
                      [this, alive = m_alive, source = m_hidingSource](const QVariant& done) {
                          // The engine answers what is left as the page goes.
                          if (*alive && !done.toBool() && source == m_hidingSource)
                              runJavaScript(source, QWebEngineScript::ApplicationWorld);
                      });
    });
    WatchScriptDialogs();
    // The link under the pointer, or the one Tab has reached.
    connect(this, &QWebEnginePage::linkHovered, this,
            [this](const QString& link) { m_followedLink = QUrl(link); });
}

// One script in the page's own world, before any script of the page; each
// script more is compiled and run again for every document and frame.
//
// The engine refuses a window that a page opens without the user's click
// and says nothing of it; the page's window.open learns of it (null) and
// reports it here. The report's mark lives in a scope the page cannot read,
// and what it could fake is no more than a link it could show.
//
// Sign-ins are watched from a world of their own (below), which costs each
// document it is made for; it is made only once the main frame shows a
// password field: there at DOMContentLoaded or at load, or one taking the
// focus, as the user's typing of a password always begins. A page that fakes
// the call starts no more than that world for itself.
void EnginePage::WatchPage()
{
    m_popupMark = QUuid::createUuid().toString(QUuid::WithoutBraces) + u' ';
    m_signInCall = QUuid::createUuid().toString(QUuid::WithoutBraces);
    static const char* const kSource = R"((() => {
  const open = window.open, apply = Reflect.apply, note = console.debug;
  const Address = URL, mark = '%1';
  window.open = function (...args) {
    const opened = apply(open, this, args);
    if (!opened && !navigator.userActivation.isActive) {
      let target = 'about:blank';
      try {
        if (args.length && args[0] !== undefined && String(args[0]) !== '')
          target = new Address(String(args[0]), document.baseURI).href;
      } catch (e) {}
      apply(note, console, [mark + target]);
    }
    return opened;
  };
  if (window.top !== window) return;
  const call = '%2', find = Document.prototype.querySelector;
  const add = EventTarget.prototype.addEventListener;
  const remove = EventTarget.prototype.removeEventListener;
  const Input = HTMLInputElement;
  let called = false;
  const start = () => {
    if (called) return;
    called = true;
    apply(remove, document, ['focusin', focused, true]);
    apply(note, console, [call]);
  };
  const look = () => {
    if (apply(find, document, ['input[type=password]'])) start();
  };
  const focused = (event) => {
    if (event.target instanceof Input && event.target.type === 'password') start();
  };
  apply(add, document, ['DOMContentLoaded', look, { once: true }]);
  apply(add, window, ['load', look, { once: true }]);
  apply(add, document, ['focusin', focused, true]);
})();)";
    QWebEngineScript script;
    script.setName(QStringLiteral("tavrolin-page-watch"));
    script.setSourceCode(QString::fromLatin1(kSource).arg(m_popupMark, m_signInCall));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Where the page's own window.open is, before any script of the page.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    scripts().insert(script);
}

void EnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString& message, int lineNumber,
                                          const QString& sourceID)
{
    if (message == m_signInCall) {
        StartSignInWatch();
        return;
    }
    if (message.startsWith(m_signInMark)) {
        // Never passed on: it may hold a password.
        onSignInReport(message.mid(m_signInMark.size()));
        return;
    }
    if (level == InfoMessageLevel && message.startsWith(m_popupMark)) {
        const QUrl target(message.mid(m_popupMark.size()));
        if (target.isValid())
            emit popupBlocked(target);
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

// Runs in a world of its own, so that the page can neither read the mark
// nor call the filling; the site it names is the frame's own. Started once
// per document, by the page watch or before a filling; the main frame only:
// a frame's site is never asked about nor filled, its sign-in cannot be
// told apart from the page's by the user.
QString EnginePage::SignInWatch(const QString& then) const
{
    static const char* const kSource = R"((() => {
  if (window.tavrolinSignIns) return;
  const mark = '%1', note = console.debug;
  const site = () => {
    const host = location.hostname.replace(/^\[|\]$/g, '').toLowerCase();
    const port = location.port || (location.protocol === 'https:' ? '443' : '80');
    return location.protocol + '//' + host + ':' + port;
  };
  const report = (data) => {
    data.site = site();
    note.call(console, mark + JSON.stringify(data));
  };
  const isInput = (el) => el instanceof HTMLInputElement && !el.disabled;
  const fieldsOf = (form) => {
    const all = Array.from(form ? form.elements : document.querySelectorAll('input'));
    const password = all.find((el) => isInput(el) && el.type === 'password');
    if (!password) return null;
    let user = null;
    for (const el of all) {
      if (el === password) break;
      if (isInput(el) && ['text', 'email', 'tel'].includes(el.type)) user = el;
    }
    return { user, password };
  };
  const fieldsOfPage = () => {
    const password = document.querySelector('input[type=password]');
    return password ? fieldsOf(password.form) : null;
  };
  document.addEventListener('submit', (event) => {
    const form = event.target;
    if (!(form instanceof HTMLFormElement)) return;
    const fields = fieldsOf(form);
    if (!fields || fields.password.value === '') return;
    report({ kind: 'sent', user: fields.user ? fields.user.value : '',
             password: fields.password.value });
  }, true);
  const put = (el, value) => {
    el.value = value;
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
  };
  const offered = new WeakSet();
  window.tavrolinSignIns = {
    fill(forSite, user, password) {
      const fields = fieldsOfPage();
      if (site() !== forSite || !fields) return false;
      if (fields.user) put(fields.user, user);
      put(fields.password, password);
      return true;
    },
    offer(forSite) {
      const fields = fieldsOfPage();
      if (site() !== forSite || !fields || !fields.user || offered.has(fields.user)) return false;
      offered.add(fields.user);
      fields.user.addEventListener('focus', () => report({ kind: 'choose' }));
      if (document.activeElement === fields.user) report({ kind: 'choose' });
      return true;
    },
  };
})();
)";
    return QString::fromLatin1(kSource).arg(m_signInMark) + then;
}

void EnginePage::StartSignInWatch()
{
    // What is sent is only ever wanted for the question to save it.
    const PasswordStore* store = m_engine.passwords();
    if (!store || m_engine.isOffTheRecord() || !store->asksToSave())
        return;
    runJavaScript(SignInWatch(QString()), QWebEngineScript::ApplicationWorld);
}

void EnginePage::onSignInReport(const QString& report)
{
    const QJsonObject data = QJsonDocument::fromJson(report.toUtf8()).object();
    const QString site = data.value(QLatin1String("site")).toString();
    // The world reports the frame's own location; it must still be a site
    // a sign-in can belong to, named as the store names it.
    if (site.isEmpty() || PasswordStore::SiteOf(QUrl(site)) != site)
        return;
    const QString kind = data.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("sent")) {
        const QString password = data.value(QLatin1String("password")).toString();
        if (!password.isEmpty())
            m_sentSignIn = SentSignIn{site, data.value(QLatin1String("user")).toString(), password};
    } else if (kind == QLatin1String("choose")) {
        OfferSignIns(site);
    }
}

void EnginePage::onLoadFinishedForSignIns(bool ok)
{
    PasswordStore* store = m_engine.passwords();
    if (!store)
        return;
    if (m_sentSignIn)
        // Out of the engine's signal: the question holds a loop of its own.
        QTimer::singleShot(0, this, &EnginePage::AskToSave);
    if (!ok)
        return;
    const QString site = PasswordStore::SiteOf(url());
    const QStringList users = store->Users(site);
    if (users.size() == 1) {
        FillSignIn(site, users.constFirst());
    } else if (users.size() > 1) {
        runJavaScript(
            SignInWatch(QStringLiteral("tavrolinSignIns.offer(%1)")
                            .arg(QString::fromUtf8(
                                     QJsonDocument(QJsonArray{site}).toJson(QJsonDocument::Compact))
                                     .mid(1)
                                     .chopped(1))),
            QWebEngineScript::ApplicationWorld);
    }
}

void EnginePage::AskToSave()
{
    if (!m_sentSignIn)
        return;
    const SentSignIn sent = *m_sentSignIn;
    m_sentSignIn.reset();
    PasswordStore* store = m_engine.passwords();
    // A private window saves nothing; no secret store, no question.
    if (!store || m_engine.isOffTheRecord() || !store->asksToSave() || store->Refused(sent.site))
        return;
    const auto ask = [this, sent] {
        PasswordStore* store = m_engine.passwords();
        const QString shown = SiteName(QUrl(sent.site));
        switch (prompts().SavePassword(dialogParent(), shown, sent.user)) {
        case PagePrompts::SavePasswordAnswer::Save:
            store->Save(sent.site, sent.user, sent.password);
            break;
        case PagePrompts::SavePasswordAnswer::NeverForSite:
            store->Refuse(sent.site);
            break;
        case PagePrompts::SavePasswordAnswer::NotNow:
            break;
        }
    };
    if (!store->Users(sent.site).contains(sent.user)) {
        ask();
        return;
    }
    // Already kept: asked again only when the password is new.
    store->Read(sent.site, sent.user, this, [sent, ask](bool found, const QString& password) {
        if (!found || password != sent.password)
            ask();
    });
}

void EnginePage::FillSignIn(const QString& site, const QString& user)
{
    PasswordStore* store = m_engine.passwords();
    if (!store)
        return;
    store->Read(site, user, this, [this, site, user](bool found, const QString& password) {
        if (!found)
            return;
        const QByteArray arguments =
            QJsonDocument(QJsonArray{site, user, password}).toJson(QJsonDocument::Compact);
        // The script fills only while the page is still of `site`.
        runJavaScript(SignInWatch(QStringLiteral("tavrolinSignIns.fill(%1)")
                                      .arg(QString::fromUtf8(arguments.mid(1).chopped(1)))),
                      QWebEngineScript::ApplicationWorld);
    });
}

void EnginePage::OfferSignIns(const QString& site)
{
    PasswordStore* store = m_engine.passwords();
    if (!store || site != PasswordStore::SiteOf(url()))
        return;
    const QStringList users = store->Users(site);
    if (users.isEmpty())
        return;
    auto* menu = new QMenu(dialogParent());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTitle(QStringLiteral("保存したユーザー名"));
    menu->setAccessibleName(menu->title());
    for (const QString& user : users) {
        QAction* action =
            menu->addAction(user.isEmpty() ? QStringLiteral("(ユーザー名なし)") : user);
        connect(action, &QAction::triggered, this, [this, site, user] { FillSignIn(site, user); });
    }
    menu->popup(QCursor::pos());
}

EnginePage::~EnginePage()
{
    *m_alive = false;
    RefusePermissions();
    m_engine.scriptDialogs().Forget(this);
    for (const ScriptDialogRequest& asked : std::exchange(m_scriptDialogs, {}))
        ScriptDialogChannel::Answer(asked.job, false);
}

PagePrompts& EnginePage::prompts() const
{
    return m_engine.prompts();
}

namespace {

// Name filters for a file input's accept list: MIME types ("image/png"),
// type families ("image/*") and extensions (".txt"); then all files.
QStringList AcceptFilters(const QStringList& accepted)
{
    const QMimeDatabase types;
    QStringList patterns;
    for (const QString& entry : accepted) {
        const QString item = entry.trimmed().toLower();
        if (item.startsWith(u'.')) {
            patterns << u'*' + item;
        } else if (item.endsWith(QLatin1String("/*"))) {
            const QString family = item.chopped(1);
            for (const QMimeType& type : types.allMimeTypes()) {
                if (type.name().startsWith(family))
                    patterns << type.globPatterns();
            }
        } else if (const QMimeType type = types.mimeTypeForName(item); type.isValid()) {
            patterns << type.globPatterns();
        }
    }
    patterns.removeDuplicates();
    QStringList filters;
    if (!patterns.isEmpty())
        filters << EnginePage::tr("ページが受け付けるファイル (%1)").arg(patterns.join(u' '));
    filters << EnginePage::tr("すべてのファイル (*)");
    return filters;
}

} // namespace

QStringList EnginePage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                    const QStringList& acceptedMimeTypes)
{
    if (mode != FileSelectOpen && mode != FileSelectOpenMultiple)
        return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
    if (!WaitForWindow())
        return {};
    QFileDialog dialog(dialogParent());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(mode == FileSelectOpenMultiple ? QFileDialog::ExistingFiles
                                                      : QFileDialog::ExistingFile);
    dialog.setNameFilters(AcceptFilters(acceptedMimeTypes));
    if (!oldFiles.isEmpty())
        dialog.selectFile(oldFiles.constFirst());
    PrepareFileDialog(dialog);
    m_engine.questions().Begin();
    const int result = dialog.exec();
    m_engine.questions().End();
    if (result != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QWidget* EnginePage::dialogParent() const
{
    QWebEngineView* view = QWebEngineView::forPage(this);
    return view ? view->window() : nullptr;
}

QWidget* EnginePage::scriptDialogOwner() const
{
    return QWebEngineView::forPage(this);
}

bool EnginePage::BeginScriptDialog(bool* offerStop)
{
    if (m_dialogsStopped || m_closing)
        return false;
    // From the second dialog on, the user may end them: a page that asks
    // in a loop cannot hold the window.
    *offerStop = m_dialogsShown++ > 0;
    ++m_dialogDepth;
    m_engine.questions().Begin();
    return true;
}

void EnginePage::EndScriptDialog(bool stop)
{
    m_dialogsStopped = m_dialogsStopped || stop;
    m_engine.questions().End();
    if (--m_dialogDepth == 0)
        emit scriptDialogsEnded();
}

void EnginePage::SetWaitingForWindow(bool waiting)
{
    if (!std::exchange(m_waitingForWindow, waiting) || waiting)
        return;
    emit windowWaitOver();
    if (!m_permissions.isEmpty())
        AskPermission();
    ShowScriptDialog();
}

bool EnginePage::WaitForWindow()
{
    if (m_waitingForWindow && !m_closing) {
        ++m_dialogDepth;
        QEventLoop wait;
        connect(this, &EnginePage::windowWaitOver, &wait, &QEventLoop::quit);
        wait.exec();
        if (--m_dialogDepth == 0)
            emit scriptDialogsEnded();
    }
    return !m_closing;
}

void EnginePage::EndScriptDialogs()
{
    m_closing = true;
    emit windowWaitOver();
    const bool waiting = !m_scriptDialogs.isEmpty();
    CancelWaitingScriptDialogs();
    if (m_dialogDepth > 0)
        prompts().CancelScriptDialogs(scriptDialogOwner());
    else if (waiting)
        emit scriptDialogsEnded();
}

// The profile holds the same script (engineprofile.cpp); whichever comes
// first into a frame stays.
void EnginePage::WatchScriptDialogs()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("tavrolin-script-dialogs"));
    script.setSourceCode(m_engine.scriptDialogs().PageScript());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's own alert, confirm and prompt, before any script of the page.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    scripts().insert(script);
}

void EnginePage::onScriptDialogAsked(const ScriptDialogRequest& request)
{
    connect(request.job.data(), &QObject::destroyed, this, &EnginePage::onScriptDialogRequestGone);
    m_scriptDialogs.append(request);
    if (m_scriptDialogs.size() == 1)
        ShowScriptDialog();
}

void EnginePage::ShowScriptDialog()
{
    // Put to the user once a window shows the page.
    if (m_waitingForWindow && !m_closing)
        return;
    while (!m_scriptDialogShown && !m_scriptDialogs.isEmpty()) {
        const ScriptDialogRequest& next = m_scriptDialogs.constFirst();
        bool offerStop = false;
        if (!next.job || !BeginScriptDialog(&offerStop)) {
            ScriptDialogChannel::Answer(m_scriptDialogs.takeFirst().job, false);
            continue;
        }
        m_scriptDialogShown = true;
        const QPointer<EnginePage> self(this);
        prompts().OpenScriptDialog(scriptDialogOwner(), next.kind, SiteName(next.origin), next.text,
                                   next.value, offerStop, [self](const ScriptDialogAnswer& answer) {
                                       if (self)
                                           self->ScriptDialogAnswered(answer);
                                   });
    }
}

void EnginePage::ScriptDialogAnswered(const ScriptDialogAnswer& answer)
{
    if (!m_scriptDialogShown || m_scriptDialogs.isEmpty())
        return;
    m_scriptDialogShown = false;
    const ScriptDialogRequest asked = m_scriptDialogs.takeFirst();
    ScriptDialogChannel::Answer(asked.job, answer.accepted, answer.value);
    EndScriptDialog(answer.stop);
    // Not from inside the dialog's own answer, which may come as its window goes.
    if (!m_scriptDialogs.isEmpty())
        QMetaObject::invokeMethod(this, &EnginePage::ShowScriptDialog, Qt::QueuedConnection);
}

void EnginePage::onScriptDialogRequestGone()
{
    // The asking frame went (renderer ended, frame removed): its dialog too.
    if (m_scriptDialogShown && !m_scriptDialogs.constFirst().job)
        prompts().CancelScriptDialogs(scriptDialogOwner());
}

void EnginePage::CancelWaitingScriptDialogs()
{
    const qsizetype first = m_scriptDialogShown ? 1 : 0;
    while (m_scriptDialogs.size() > first)
        ScriptDialogChannel::Answer(m_scriptDialogs.takeLast().job, false);
}

void EnginePage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg)
{
    bool offerStop = false;
    if (!WaitForWindow() || !BeginScriptDialog(&offerStop))
        return;
    bool stop = false;
    prompts().Alert(scriptDialogOwner(), SiteName(securityOrigin), msg,
                    offerStop ? &stop : nullptr);
    EndScriptDialog(stop);
}

bool EnginePage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    // The engine asks its leave-page question through here, with this text
    // of its own; a page cannot choose the text of that question.
    // The channel's question before a dialog: the engine lets the frame ask.
    const QString probe = m_engine.scriptDialogs().ProbeMark();
    if (msg.startsWith(probe)) {
        m_engine.scriptDialogs().Expect(
            msg.mid(probe.size()), securityOrigin, this,
            [this](const ScriptDialogRequest& request) { onScriptDialogAsked(request); });
        return true;
    }
    const QString leaveQuestion = QCoreApplication::translate(
        "QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
    if (msg == leaveQuestion) {
        emit leaveAsked();
        m_engine.questions().Begin();
        const bool leave = prompts().LeavePage(scriptDialogOwner(), SiteName(securityOrigin), msg);
        m_engine.questions().End();
        emit leaveAnswered(leave);
        return leave;
    }
    bool offerStop = false;
    if (!WaitForWindow() || !BeginScriptDialog(&offerStop))
        return false;
    bool stop = false;
    const bool yes = prompts().Confirm(scriptDialogOwner(), SiteName(securityOrigin), msg,
                                       offerStop ? &stop : nullptr);
    EndScriptDialog(stop);
    return yes;
}

bool EnginePage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                  const QString& defaultValue, QString* result)
{
    bool offerStop = false;
    if (!WaitForWindow() || !BeginScriptDialog(&offerStop))
        return false;
    bool stop = false;
    QString value = defaultValue;
    const bool answered = prompts().Prompt(scriptDialogOwner(), SiteName(securityOrigin), msg,
                                           &value, offerStop ? &stop : nullptr);
    EndScriptDialog(stop);
    if (answered)
        *result = value;
    return answered;
}

void EnginePage::onAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator)
{
    SignIn(SiteName(url), false, authenticator);
}

void EnginePage::onProxyAuthenticationRequired(const QUrl&, QAuthenticator* authenticator,
                                               const QString& proxyHost)
{
    SignIn(proxyHost, true, authenticator);
}

void EnginePage::SignIn(const QString& site, bool proxy, QAuthenticator* authenticator)
{
    QString user;
    QString password;
    bool given = false;
    if (!m_signInCancelled && WaitForWindow()) {
        // Counted with the script dialogs: closing the window ends it first.
        ++m_dialogDepth;
        m_engine.questions().Begin();
        given = prompts().SignIn(scriptDialogOwner(), site, authenticator->realm(), proxy, &user,
                                 &password);
        m_signInCancelled = !given;
        EndScriptDialog(false);
    }
    if (given) {
        authenticator->setUser(user);
        authenticator->setPassword(password);
    } else {
        // A null authenticator cancels: the engine shows the server's answer.
        *authenticator = QAuthenticator();
    }
}

void EnginePage::AllowPermission(const QUrl& origin, PagePermission permission,
                                 PermissionAnswer answer)
{
    // Nothing is granted without the user; what cannot be named is not asked.
    // A No holds for the site for the rest of the run: a page that asks
    // again and again is not asked about.
    if (permission == PagePermission::Unknown ||
        m_engine.refusals().Refused(origin, int(permission))) {
        answer(false);
        return;
    }
    m_permissions.append({origin, permission, std::move(answer)});
    if (m_permissions.size() == 1)
        AskPermission();
}

void EnginePage::AskPermission()
{
    // What the user refused meanwhile is not asked again.
    while (!m_permissions.isEmpty() &&
           m_engine.refusals().Refused(m_permissions.first().origin,
                                       int(m_permissions.first().permission)))
        m_permissions.takeFirst().answer(false);
    // Put to the user once a window shows the page.
    if (m_permissions.isEmpty() || m_waitingForWindow)
        return;
    m_permissionOwner = scriptDialogOwner();
    const PermissionAsked& next = m_permissions.first();
    const QString site = SiteName(next.origin);
    const QString feature = PermissionName(next.permission);
    const QPointer<EnginePage> self(this);
    prompts().AllowFeature(m_permissionOwner, site, feature, [self](bool allowed) {
        if (self)
            self->PermissionAnswered(allowed);
    });
}

void EnginePage::PermissionAnswered(bool allowed)
{
    if (m_permissions.isEmpty())
        return;
    PermissionAsked asked = m_permissions.takeFirst();
    if (!allowed)
        m_engine.refusals().Remember(asked.origin, int(asked.permission));
    asked.answer(allowed);
    AskPermission();
}

void EnginePage::RefusePermissions()
{
    if (m_permissions.isEmpty())
        return;
    if (m_permissionOwner)
        prompts().WithdrawFeature(m_permissionOwner);
    const QList<PermissionAsked> waiting = std::exchange(m_permissions, {});
    for (const PermissionAsked& asked : waiting)
        asked.answer(false);
}

void EnginePage::onRenderProcessTerminated(RenderProcessTerminationStatus status, int exitCode)
{
    // Without its zygote the engine learns of a renderer's end only as a
    // normal one, and then starts none: the crash page would ask for one
    // again at once, for ever. F5 tries once more. A renderer that could
    // not be started comes with the engine's own exit code; Qt WebEngine
    // 6.4 gives it no status of its own, newer ones call it an abnormal end.
    constexpr int kLaunchFailed = 1002;
    const bool known = status == NormalTerminationStatus || status == AbnormalTerminationStatus ||
                       status == CrashedTerminationStatus || status == KilledTerminationStatus;
    const bool cannotStart =
        !known || (status != NormalTerminationStatus && exitCode == kLaunchFailed);
    if (cannotStart || status == NormalTerminationStatus) {
        if (cannotStart && m_crashedUrl.isEmpty())
            m_crashedUrl = requestedUrl().isEmpty() ? url() : requestedUrl();
        m_loadingCrashPage = false;
        emit rendererGone(cannotStart);
        return;
    }
    if (m_crashedUrl.isEmpty())
        m_crashedUrl = requestedUrl().isEmpty() ? url() : requestedUrl();
    emit rendererCrashed(m_crashedUrl);
    // Not from inside the engine's own notification.
    QTimer::singleShot(0, this, &EnginePage::ShowCrashPage);
}

void EnginePage::ShowCrashPage()
{
    if (m_crashedUrl.isEmpty())
        return;
    m_loadingCrashPage = true;
    // No web base address: the message must not run with the site's origin,
    // and under site isolation the engine ends the program over one.
    setHtml(CrashPageHtml(m_crashedUrl));
}

bool EnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // What the user typed, and the history, are the user's; links, forms,
    // redirects and scripts are the page's.
    const bool byUser = type == NavigationTypeTyped || type == NavigationTypeBackForward ||
                        type == NavigationTypeReload;
    if (!byUser && !AddressRules::PageMayOpen(this->url(), url)) {
        emit navigationRefused(url);
        return false;
    }
    // A page opened from disk takes its window to the web only along the
    // link the user follows, as it opens windows: a script's address, or a
    // form its script fills and sends, could carry what the page read. A
    // redirect continues what was allowed.
    if (isMainFrame && !byUser && type != NavigationTypeRedirect &&
        !AddressRules::ScriptWindowMayOpen(this->url(), url) &&
        !(type == NavigationTypeLinkClicked && url == m_followedLink)) {
        emit navigationRefused(url);
        return false;
    }
    if (isMainFrame) {
        // Going elsewhere answers a dialog still open, and the questions
        // the page before asked; once the user has gone to another page,
        // its dialogs are shown again.
        CancelWaitingScriptDialogs();
        if (m_dialogDepth > 0)
            prompts().CancelScriptDialogs(scriptDialogOwner());
        RefusePermissions();
        if (type == NavigationTypeTyped || type == NavigationTypeLinkClicked ||
            type == NavigationTypeBackForward) {
            m_dialogsShown = 0;
            m_dialogsStopped = false;
            m_signInCancelled = false;
        }
        if (m_loadingCrashPage)
            m_loadingCrashPage = false;
        else
            m_crashedUrl.clear();
    }
    if (isMainFrame) {
        if (type != NavigationTypeRedirect)
            m_blocked = 0;
        m_goingTo = url;
        SetHidingFor(url);
    }
    DownloadManager::NoteNavigation(this, url);
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void EnginePage::SetHidingFor(const QUrl& url)
{
    static const QString kName = QStringLiteral("tavrolin-content-hiding");
    QWebEngineScriptCollection& collection = scripts();
    for (const QWebEngineScript& script : collection.find(kName))
        collection.remove(script);
    ContentBlocker& blocker = m_engine.contentBlocker();
    // The settings dialog may have changed the switch since the last page.
    blocker.Refresh();
    const QString source = blocker.HidingScript(url);
    m_hidingSource = source;
    m_hidingUrl = url.adjusted(QUrl::RemoveFragment);
    if (source.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(kName);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Out of the page's sight; frames get the style sheet of the page.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    collection.insert(script);
}

void EnginePage::onRequestBlocked(const QUrl& page)
{
    const QUrl shown = page.adjusted(QUrl::RemoveFragment);
    if (shown == url().adjusted(QUrl::RemoveFragment) ||
        shown == m_goingTo.adjusted(QUrl::RemoveFragment))
        ++m_blocked;
}

void EnginePage::triggerAction(WebAction action, bool checked)
{
    // The engine would open the source as a page's own new-window request,
    // which no page may make.
    if (action == ViewSource) {
        if (!url().isEmpty())
            emit viewSourceRequested(
                QUrl(QStringLiteral("view-source:") + url().toString(QUrl::FullyEncoded)));
        return;
    }
    if ((action == Reload || action == ReloadAndBypassCache) && !m_crashedUrl.isEmpty()) {
        load(m_crashedUrl);
        return;
    }
    QWebEnginePage::triggerAction(action, checked);
}
