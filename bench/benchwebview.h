#pragma once

#include "engineapi/webview.h"

#include <QPointer>
#include <QWidget>

// A web view that loads nothing: it reports the address it is told of, so
// that only the document window's own handling is timed.
class BenchWebView : public WebView
{
public:
    explicit BenchWebView(QObject* parent) : WebView(parent) {}
    ~BenchWebView() override { delete m_widget.data(); }

    // A completed top-level navigation to `address`.
    void Complete(const QString& address)
    {
        m_url = address;
        emit NavigateComplete(address);
    }

    QWidget* widget() override { return m_widget; }
    void Navigate(const QString& address) override { m_url = address; }
    void GoBack() override {}
    void GoForward() override {}
    void GoHome() override {}
    void GoSearch() override {}
    void Refresh() override {}
    void Stop() override {}
    QString LocationName() const override { return QStringLiteral("Bench page"); }
    QString LocationURL() const override { return m_url; }
    bool Busy() const override { return false; }
    QString SelText() const override { return {}; }
    void SetSelText(const QString&) override {}
    void SelectAll() override {}
    void FindText(const QString&, bool, bool) override {}
    qreal ZoomFactor() const override { return 1.0; }
    void SetZoomFactor(qreal) override {}
    bool Print(QPrinter&) override { return false; }
    bool CanAskToLeave() const override { return false; }
    void RequestClose() override {}

private:
    QPointer<QWidget> m_widget = new QWidget;
    QString m_url;
};
