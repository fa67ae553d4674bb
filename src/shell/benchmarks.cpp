#include "shell/benchmarks.h"

#ifdef TAVROLIN_BENCH_BUILD

#include "browser/frmbrowser.h"
#include "browser/webview.h"
#include "shell/firstpaintwatch.h"
#include "shell/mdiform1.h"
#include "shell/module1.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace Bench {

namespace {

// Writes a mark when `watched` gets its first event of `type`.
class FirstEventMark : public QObject
{
public:
    FirstEventMark(QObject* watched, QEvent::Type type, const char* mark)
        : QObject(watched), m_type(type), m_mark(mark)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type) {
            watched->removeEventFilter(this);
            WriteMark(m_mark);
        }
        return false;
    }

private:
    QEvent::Type m_type;
    const char* m_mark;
};

// Opens one document window per page of TAVROLIN_BENCH_PAGES, each after
// the previous load, the way a user would through NextWindowUrl.
class Driver : public QObject
{
public:
    explicit Driver(Module1& module) : QObject(qApp), m_module(module)
    {
        m_pages = qEnvironmentVariable("TAVROLIN_BENCH_PAGES").split(u' ', Qt::SkipEmptyParts);
        m_screenshot = qEnvironmentVariable("TAVROLIN_BENCH_SCREENSHOT");
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() != QLatin1String("frmSplash"))
                continue;
            WatchFirstPaint(widget, "splash_painted");
            // Before the timer's own slot runs, which shows the frame.
            if (auto* timer = widget->findChild<QTimer*>(QStringLiteral("OpeningTimer")))
                new FirstEventMark(timer, QEvent::Timer, "splash_timer");
        }
        if (MDIForm1* frame = m_module.MainFrame) {
            new FirstEventMark(frame, QEvent::Show, "frame_shown");
            WatchFirstPaint(frame, "painted", [this] { FramePainted(); });
        }
    }

private:
    QList<frmBrowser*> Windows() const
    {
        QList<frmBrowser*> forms;
        if (MDIForm1* frame = m_module.MainFrame) {
            for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
                if (auto* form = qobject_cast<frmBrowser*>(sub->widget()))
                    forms << form;
        }
        return forms;
    }

    void FramePainted()
    {
        // The first window's load has been asked for, and may not have begun.
        const QList<frmBrowser*> forms = Windows();
        if (!forms.isEmpty() && forms.last()->brwWebBrowser && !m_module.StartPage.isEmpty())
            Follow(forms.last());
        else
            Next();
    }

    // Goes on with the next page once this window's load has completed.
    void Follow(frmBrowser* form)
    {
        connect(form->timTimer, &QTimer::timeout, this, [this] {
            if (m_idle)
                WriteMark("tick");
        });
        if (!form->brwWebBrowser)
            return;
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection =
            connect(form->brwWebBrowser, &WebView::NavigateComplete, this, [this, connection] {
                disconnect(*connection);
                // After the window's own handlers have run.
                QTimer::singleShot(0, this, [this] { Next(); });
            });
    }

    void Next()
    {
        if (m_opened < m_pages.size()) {
            WriteMark("open_window");
            m_module.NextWindowUrl = m_pages.at(m_opened++);
            m_module.NewBrowserWindow();
            const QList<frmBrowser*> forms = Windows();
            if (!forms.isEmpty())
                Follow(forms.last());
            return;
        }
        m_idle = true;
        WriteMark("all_loaded");
        if (!m_screenshot.isEmpty())
            QTimer::singleShot(1500, this, [this] { Screenshot(); });
    }

    void Screenshot()
    {
        MDIForm1* frame = m_module.MainFrame;
        if (!frame || !frame->windowHandle())
            return;
        // From the X server, so that what the engine drew is in the picture.
        const QPixmap picture = frame->windowHandle()->screen()->grabWindow(frame->winId());
        if (picture.save(m_screenshot))
            WriteMark("screenshot");
    }

    Module1& m_module;
    QStringList m_pages;
    QString m_screenshot;
    qsizetype m_opened = 0;
    bool m_idle = false;
};

} // namespace

int SplashDelayMs(int)
{
    return qEnvironmentVariableIntValue("TAVROLIN_BENCH_SPLASH_MS");
}

bool WarmupEnabled()
{
    return !qEnvironmentVariableIsSet("TAVROLIN_BENCH_NO_WARMUP");
}

void Attach(Module1& module)
{
    if (qEnvironmentVariableIsSet("TAVROLIN_BENCH_MARKS"))
        new Driver(module);
}

} // namespace Bench

#endif
