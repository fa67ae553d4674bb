#pragma once

#include "engine/pageprompts.h"

#include <functional>
#include <QList>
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
    // The asking frame's origin, as the engine named it when it let the
    // frame ask: a page cannot choose it.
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

    ScriptDialogChannel();

    // The script that routes the dialogs of the profile's frames through
    // the channel under its token, a secret of this channel. Before each
    // request it puts the engine a confirm() whose text begins with
    // ProbeMark() and goes on with a key; true lets the request follow.
    QString PageScript() const;
    QString ProbeMark() const;

    // The engine let a frame of `owner`'s page ask (the marked confirm()):
    // the one request naming `key` goes to `asked`, with `origin`.
    void Expect(const QString& key, const QUrl& origin, QObject* owner, Asked asked);
    void Forget(QObject* owner);

    // Ends the page's wait: true with the value for OK, false for Cancel.
    static void Answer(QWebEngineUrlRequestJob* job, bool accepted, const QString& value = {});

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    struct Expected
    {
        QString key;
        QUrl origin;
        QPointer<QObject> owner;
        Asked asked;
    };
    QString m_token;
    QList<Expected> m_expected;
};
