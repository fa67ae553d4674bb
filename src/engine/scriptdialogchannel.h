#pragma once

#include "engine/pageprompts.h"

#include <functional>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineUrlRequestJob;

// A page's alert, confirm and prompt as a request the page's script waits
// in. The engine's own dialog call holds the whole program until answered;
// this way only the asking renderer waits, and the answer comes whenever the
// user gives it.
struct ScriptDialogRequest
{
    ScriptDialogKind kind = ScriptDialogKind::Alert;
    // The origin of the request, as the engine names it; opaque for a frame
    // of a sandbox without allow-same-origin.
    QUrl initiator;
    // Names the engine's own question that came before it, with the asking
    // frame's origin: a page can choose neither.
    QString key;
    QUrl origin;
    QString text;
    QString value;
    QPointer<QWebEngineUrlRequestJob> job;
};

class ScriptDialogChannel final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    using Asked = std::function<void(const ScriptDialogRequest&)>;

    // Before the engine starts: its schemes are fixed then.
    static void RegisterScheme();
    static QByteArray Scheme();

    // The script that routes the dialogs of a page's frames through the
    // channel under `token`, a secret of that page. Before each request it
    // puts the engine a confirm() whose text begins with ProbeMark(token)
    // and goes on with a key; true lets the request follow.
    static QString PageScript(const QString& token);
    static QString ProbeMark(const QString& token);

    // `asked` gets the requests made under `token` while `owner` lives.
    void Add(const QString& token, QObject* owner, Asked asked);
    void Remove(const QString& token);

    // Ends the page's wait: true with the value for OK, false for Cancel.
    static void Answer(QWebEngineUrlRequestJob* job, bool accepted, const QString& value = {});
    // Refuses a request that is not the page's own; its script then
    // leaves the dialog to the engine.
    static void Refuse(QWebEngineUrlRequestJob* job);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    struct Listener
    {
        QPointer<QObject> owner;
        Asked asked;
    };
    QHash<QString, Listener> m_pages;
};
