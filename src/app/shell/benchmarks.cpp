#include "app/shell/benchmarks.h"

#ifdef TAVROLIN_BENCH_HOOKS

#include "app/browser/documentmenus.h"
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "engineapi/webview.h"

#include <functional>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace Bench {

namespace {

// Opens one document window per page of TAVROLIN_BENCH_PAGES, each after
// the previous load, the way a user would through NextWindowUrl.
class Driver : public QObject
{
public:
    explicit Driver(Module1& module) : QObject(qApp), m_module(module)
    {
        m_pages = qEnvironmentVariable("TAVROLIN_BENCH_PAGES").split(u' ', Qt::SkipEmptyParts);
        m_screenshot = qEnvironmentVariable("TAVROLIN_BENCH_SCREENSHOT");
        m_batch = qEnvironmentVariableIntValue("TAVROLIN_BENCH_BATCH");
        m_go = qEnvironmentVariable("TAVROLIN_BENCH_GO");
        m_commands =
            qEnvironmentVariable("TAVROLIN_BENCH_COMMANDS").split(u' ', Qt::SkipEmptyParts);
        // Watching starts before Main: showing the splash runs the event loop
        // once, and with no splash wait the frame is shown and painted in it.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (!m_frameShown && watched == m_module.MainFrame) {
                m_frameShown = true;
                WriteMark("frame_shown");
            }
            break;
        case QEvent::Paint:
            if (watched->isWidgetType()) {
                Painted(static_cast<QWidget*>(watched)->window());
                if (m_frameShown && !m_pagePainted)
                    PagePainted(static_cast<QWidget*>(watched));
            }
            if (m_commandRunning && !m_commandPainted) {
                // Every widget of one repaint is painted before the timer runs.
                m_commandPainted = true;
                QTimer::singleShot(0, this, [this] { CommandPainted(); });
            }
            break;
        case QEvent::Timer:
            // Before the timer's own slot runs, which shows the frame.
            if (!m_splashTimer && watched->objectName() == QLatin1String("OpeningTimer")) {
                m_splashTimer = true;
                WriteMark("splash_timer");
            }
            break;
        default:
            break;
        }
        if (m_frameShown && m_framePainted && m_splashTimer && m_pagePainted &&
            m_commands.isEmpty() && !m_commandRunning)
            qApp->removeEventFilter(this);
        return false;
    }

private:
    void Painted(const QWidget* window)
    {
        if (!m_splashPainted && window->objectName() == QLatin1String("frmSplash")) {
            m_splashPainted = true;
            WriteMark("splash_painted");
        } else if (!m_framePainted && window == m_module.MainFrame) {
            m_framePainted = true;
            WriteMark("painted");
            FramePainted();
        }
    }

    // The engine's drawing of a document window's page, once that page has
    // loaded: in the frame, which may have taken it loaded from behind the
    // splash.
    void PagePainted(const QWidget* widget)
    {
        bool inView = false;
        for (const QObject* up = widget; up; up = up->parent()) {
            inView = inView || up->inherits("QWebEngineView");
            const auto* form = qobject_cast<const frmBrowser*>(up);
            if (!form)
                continue;
            if (inView && form->window() == m_module.MainFrame && form->brwWebBrowser &&
                !form->brwWebBrowser->Busy() && !form->brwWebBrowser->LocationURL().isEmpty()) {
                m_pagePainted = true;
                WriteMark("page_painted");
            }
            return;
        }
    }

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
        // As a user maximises a document window in the frame.
        if (qEnvironmentVariableIsSet("TAVROLIN_BENCH_MAXIMISED") && form->parentWidget())
            form->parentWidget()->showMaximized();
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
        // After each batch the runner reads the memory, then lets it go on.
        const qsizetype windows = m_opened + 1;
        if (m_batch > 0 && windows % m_batch == 0 && !m_batchDone) {
            m_batchDone = true;
            WriteMark("batch");
            WaitForGo(QStringLiteral("%1.%2").arg(m_go).arg(windows / m_batch), [this] { Next(); });
            return;
        }
        m_batchDone = false;
        if (m_opened < m_pages.size()) {
            WriteMark("open_window");
            m_module.NextWindowUrl = m_pages.at(m_opened++);
            m_module.NewBrowserWindow();
            const QList<frmBrowser*> forms = Windows();
            if (!forms.isEmpty())
                Follow(forms.last());
            return;
        }
        // Every window but the last minimised, as a user parks pages.
        if (qEnvironmentVariableIsSet("TAVROLIN_BENCH_MINIMISE")) {
            const QList<frmBrowser*> forms = Windows();
            for (qsizetype i = 0; i + 1 < forms.size(); ++i)
                forms.at(i)->parentWidget()->showMinimized();
        }
        m_idle = true;
        WriteMark("all_loaded");
        if (!m_screenshot.isEmpty())
            QTimer::singleShot(1500, this, [this] { Screenshot(); });
        if (!m_commands.isEmpty())
            WaitForGo(m_go + QStringLiteral(".commands"), [this] { NextCommand(); });
    }

    // The runner's go-ahead is a file it creates; looked for every 10 ms.
    void WaitForGo(const QString& path, std::function<void()> then)
    {
        if (m_go.isEmpty() || QFileInfo::exists(path)) {
            then();
            return;
        }
        QTimer::singleShot(10, this, [this, path, then] { WaitForGo(path, then); });
    }

    // Frame commands with every window open, each timed from the call to
    // the end of the repaint it causes: "menu" (the window list opened from
    // the menu bar), "cascade", "tile_h", "tile_v", "icons", "close".
    void NextCommand()
    {
        MDIForm1* frame = m_module.MainFrame;
        if (m_commands.isEmpty() || !frame)
            return;
        const QString command = m_commands.takeFirst();
        m_command = command.toUtf8();
        WriteMark(("cmd_" + m_command).constData());
        if (command == QLatin1String("close")) {
            connect(frame, &MDIForm1::Closed, this, [] { WriteMark("closed"); });
            frame->close();
            return;
        }
        m_commandRunning = true;
        m_commandPainted = false;
        frmBrowser* form = frame->ActiveForm();
        DocumentMenus* menus = form ? form->Commands() : nullptr;
        if (!menus)
            return;
        if (command == QLatin1String("menu")) {
            if (QMenu* menu = menus->Menu(QStringLiteral("Doc_window")))
                frame->menuBar()->setActiveAction(menu->menuAction());
        } else if (command == QLatin1String("cascade")) {
            menus->Window_Cascade_Click();
        } else if (command == QLatin1String("tile_h")) {
            menus->Windows_High_Click();
        } else if (command == QLatin1String("tile_v")) {
            menus->Window_Visi_Click();
        } else if (command == QLatin1String("icons")) {
            menus->Window_Icon_Click();
        }
        // The command's own call apart from the repaint it causes.
        WriteMark(("called_" + m_command).constData());
        // A command that changed nothing on the screen paints nothing.
        const int serial = ++m_commandSerial;
        QTimer::singleShot(3000, this, [this, serial] {
            if (m_commandRunning && serial == m_commandSerial) {
                WriteMark("nopaint");
                CommandPainted();
            }
        });
    }

    void CommandPainted()
    {
        m_commandRunning = false;
        WriteMark(("done_" + m_command).constData());
        if (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            open->hide();
        // Let the pages settle at their new sizes before the next command;
        // the renderers lay out and paint every page that became visible, and
        // the close asks each page in turn.
        const bool closeNext =
            !m_commands.isEmpty() && m_commands.constFirst() == QLatin1String("close");
        QTimer::singleShot(closeNext ? 3000 : 500, this, [this] { NextCommand(); });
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
    int m_batch = 0;
    bool m_batchDone = false;
    QString m_go;
    QStringList m_commands;
    QByteArray m_command;
    bool m_commandRunning = false;
    bool m_commandPainted = false;
    int m_commandSerial = 0;
    bool m_idle = false;
    bool m_frameShown = false;
    bool m_framePainted = false;
    bool m_splashPainted = false;
    bool m_splashTimer = false;
    bool m_pagePainted = false;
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

bool AheadEnabled()
{
    return !qEnvironmentVariableIsSet("TAVROLIN_BENCH_NO_AHEAD");
}

void Attach(Module1& module)
{
    if (qEnvironmentVariableIsSet("TAVROLIN_BENCH_MARKS"))
        new Driver(module);
}

} // namespace Bench

#endif
