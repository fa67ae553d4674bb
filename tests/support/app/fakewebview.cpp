/*
 * Stands in for a browser engine by logging operations as text in calls; no page loads, so
 * Navigate leaves address and title as they were. The test plays the engine's part, raising page
 * events through CompleteNavigation and the two window requests. The factory hands views to the
 * program and keeps weak pointers to them for the test.
 */
#include "support/app/fakewebview.h"

#include <QPrinter>
#include <QWidget>

FakeWebView::FakeWebView(QObject* parent) : WebView(parent), m_widget(new QWidget) {}

FakeWebView::~FakeWebView()
{
    // The widget starts without a parent, so the view must delete it. If a parent window destroyed
    // it first, the QPointer is null and this does nothing.
    delete m_widget.data();
}

QWidget* FakeWebView::widget()
{
    return m_widget;
}

void FakeWebView::Navigate(const QString& address)
{
    calls.append(QStringLiteral("Navigate:") + address);
    navigations.append(address);
}

void FakeWebView::SetWaitingForWindow(bool waiting)
{
    calls.append(QStringLiteral("SetWaitingForWindow:%1").arg(int(waiting)));
}

void FakeWebView::GoBack()
{
    calls.append(QStringLiteral("GoBack"));
}

void FakeWebView::GoForward()
{
    calls.append(QStringLiteral("GoForward"));
}

void FakeWebView::GoHome()
{
    calls.append(QStringLiteral("GoHome"));
}

void FakeWebView::GoSearch()
{
    calls.append(QStringLiteral("GoSearch"));
}

void FakeWebView::Refresh()
{
    calls.append(QStringLiteral("Refresh"));
}

void FakeWebView::Stop()
{
    calls.append(QStringLiteral("Stop"));
}

void FakeWebView::SetSelText(const QString& text)
{
    calls.append(QStringLiteral("SetSelText:") + text);
    m_selText = text;
}

void FakeWebView::SelectAll()
{
    calls.append(QStringLiteral("SelectAll"));
}

void FakeWebView::FindText(const QString& text, bool backward, bool caseSensitive)
{
    calls.append(QStringLiteral("FindText:%1:%2:%3")
                     .arg(text, backward ? QStringLiteral("back") : QStringLiteral("forward"),
                          caseSensitive ? QStringLiteral("case") : QStringLiteral("nocase")));
}

void FakeWebView::SetZoomFactor(qreal factor)
{
    calls.append(QStringLiteral("SetZoomFactor:%1").arg(factor));
    m_zoom = factor;
}

bool FakeWebView::Print(QPrinter& printer)
{
    calls.append(QStringLiteral("Print"));
    printedTo.append(printer.outputFileName());
    return printResult;
}

void FakeWebView::RequestClose()
{
    calls.append(QStringLiteral("RequestClose"));
}

void FakeWebView::CompleteNavigation(const QString& url, const QString& title)
{
    m_url = url;
    m_title = title;
    // Raised last, so a handler that asks for LocationURL or LocationName already gets the new
    // page.
    emit NavigateComplete(url);
}

bool FakeWebView::RequestNewWindow(const QString& url)
{
    // Stays false when no handler is connected; a handler must write it during the emit, as the
    // pointer is to a local.
    bool processed = false;
    emit NewWindow(url, &processed);
    return processed;
}

bool FakeWebView::RequestFrameNewWindow(const QString& url)
{
    bool processed = false;
    emit FrameNewWindow(url, &processed);
    return processed;
}

std::function<WebView*(QObject*)> FakeWebViews::factory()
{
    return [this](QObject* owner) {
        auto* view = new FakeWebView(owner);
        // A view that its owner destroys turns null here but keeps its place in the order.
        made.append(view);
        return view;
    };
}
