#pragma once

#include "engineapi/webview.h"

#include <functional>
#include <QList>
#include <QPointer>
#include <QStringList>

class QWidget;

// A scripted web view: records every operation, lets the test set what the
// engine would report and raise each event.
class FakeWebView : public WebView
{
    Q_OBJECT

public:
    explicit FakeWebView(QObject* parent = nullptr);
    ~FakeWebView() override;

    QWidget* widget() override;

    void Navigate(const QString& address) override;
    void GoBack() override;
    void GoForward() override;
    void GoHome() override;
    void GoSearch() override;
    void Refresh() override;
    void Stop() override;

    QString LocationName() const override { return m_title; }
    QString LocationURL() const override { return m_url; }
    bool Busy() const override { return m_busy; }
    QString SelText() const override { return m_selText; }
    void SetSelText(const QString& text) override;
    void SelectAll() override;
    void SetActivity(Activity activity) override { activity_ = activity; }
    void FindText(const QString& text, bool backward, bool caseSensitive) override;
    qreal ZoomFactor() const override { return m_zoom; }
    void SetZoomFactor(qreal factor) override;
    bool Print(QPrinter& printer) override;
    QString PrintProblem() const override { return printProblem; }
    bool CanAskToLeave() const override { return m_leaveHandler; }
    void RequestClose() override;
    void SetWaitingForWindow(bool waiting) override;

    // What the engine would report.
    void setTitle(const QString& title) { m_title = title; }
    void setUrl(const QString& url) { m_url = url; }
    void setBusy(bool busy) { m_busy = busy; }
    void setSelectedText(const QString& text) { m_selText = text; }
    // A page with a leave-page handler; RequestClose then waits for the
    // test to raise WindowClosing or LeaveRefused.
    void setLeaveHandler(bool handler) { m_leaveHandler = handler; }

    // Sets title and address and raises NavigateComplete with the address.
    void CompleteNavigation(const QString& url, const QString& title);
    // Raises NewWindow and gives back the processed flag the handler left.
    bool RequestNewWindow(const QString& url);
    bool RequestFrameNewWindow(const QString& url);

    // Every operation called, in order: "Navigate:<address>", "GoBack", ...
    QStringList calls;
    // The addresses handed to Navigate, in order.
    QStringList navigations;
    // What Print answers, and the output file of each printer it was given.
    bool printResult = true;
    QString printProblem;
    QStringList printedTo;
    // What the frame last said of the page's visibility.
    Activity activity_ = Activity::Shown;

private:
    QPointer<QWidget> m_widget;
    QString m_title;
    QString m_url;
    QString m_selText;
    bool m_busy = false;
    bool m_leaveHandler = false;
    qreal m_zoom = 1.0;
};

// Makes fake web views for the document windows and keeps them in the
// order they were made.
class FakeWebViews
{
public:
    std::function<WebView*(QObject*)> factory();
    QList<QPointer<FakeWebView>> made;
};
