#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QUrl;
class QWebEnginePage;
class QWebEngineView;

// A page's full-screen request (a video): the page moves into a view of its
// own that covers the screen, over the frame, and goes back when it leaves
// full screen. Esc leaves it.
class EngineFullScreen : public QWidget
{
    Q_OBJECT

public:
    // Takes `page` from `home`, the view that shows it in its window.
    EngineFullScreen(QWebEnginePage* page, QWebEngineView* home);
    // Gives the page back to its home view.
    ~EngineFullScreen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Closed by the window manager: leaves full screen as Esc does, so that
    // the page knows it and goes back to its window.
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr int kNoticeMs = 4000;
    void ShowNotice(const QUrl& address);
    // The window and its view by the page's title, for screen readers too.
    void Name(const QString& title);

    void Leave();

    QWebEngineView* m_view = nullptr;
    // Leaving was asked once; a second close goes without the page.
    bool m_leaving = false;
    QPointer<QLabel> m_notice;
    QPointer<QWebEngineView> m_home;
};
