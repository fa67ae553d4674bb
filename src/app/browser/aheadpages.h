#pragma once

#include <functional>
#include <memory>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class WebView;

// Holds the events of a web view that no window shows yet and raises them,
// in the order they came, on the view of the window that takes it; from
// then on every event of the view is raised there as it comes.
class HeldEvents : public QObject
{
    Q_OBJECT

public:
    explicit HeldEvents(WebView& source, QObject* parent = nullptr);

    // The held events on the next turn of the event loop, as the engine
    // raises its own after a call; the later ones as they come.
    void RaiseOn(WebView& target);
    bool holding() const { return !m_raised; }
    qsizetype heldCount() const { return m_held.size(); }

private:
    template <typename... Args> void Hold(WebView& source, void (WebView::*signal)(Args...));
    void Add(std::function<void(WebView&)> raise);
    void RaiseHeld();

    QPointer<WebView> m_target;
    bool m_raised = false;
    QList<std::function<void(WebView&)>> m_held;
};

// Pages that start loading before their windows exist: behind the splash,
// the addresses the first document windows will open. A window that opens
// one of them takes its view, which has loaded on meanwhile, with the
// events it raised; what the page asks the user waits for that window.
class AheadPages : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<WebView*(QObject* owner)>;
    // At most this many pages load ahead: the first windows the frame opens.
    static constexpr int kMostPages = 4;

    explicit AheadPages(Factory factory, QObject* parent = nullptr);
    ~AheadPages() override;

    // Starts loading `address` (as a window's first Navigate would get it).
    void Load(const QString& address);
    bool isEmpty() const { return m_pages.isEmpty(); }
    qsizetype size() const { return m_pages.size(); }

    struct Taken
    {
        WebView* view = nullptr;
        HeldEvents* events = nullptr;
    };
    // The page loading `address`, the first one of them, now `owner`'s; its
    // events wait for HeldEvents::RaiseOn. None when no page loads it.
    Taken Take(const QString& address, QObject* owner);
    // The pages no window took are closed.
    void Drop();

private:
    struct Page
    {
        QString address;
        QPointer<WebView> view;
        QPointer<HeldEvents> events;
    };

    Factory m_factory;
    QList<Page> m_pages;
    // Holds the pages' controls, never shown: a control that was a window
    // of its own would stay a native window inside the document window.
    std::unique_ptr<QWidget> m_parking;
};
