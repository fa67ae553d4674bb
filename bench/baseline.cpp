// The bare baseline: a QMainWindow with one QWebEngineView that loads one
// local page, on the program's own profile and engine flags. Further pages
// are loaded one after another in further views, for the memory and
// navigation figures. It exits after the last load unless told to stay.
// With --fill the one view fills the window, as a maximised document window
// does in the program (for benchmarks whose score depends on the viewport).

#include "app/shell/application.h"
#include "engine/engineprofile.h"
#include "widgets/benchmarkmarks.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/shell/firstpaintwatch.h"

namespace {

// Each view gets the size and the cascaded place a document window's web
// view gets in the program, so that both render the same area.
constexpr int kViewWidth = 486;
constexpr int kViewHeight = 320;
constexpr int kCascadeStep = 24;

class Baseline : public QObject
{
public:
    Baseline(EngineProfile& engine, QStringList pages, bool stay, bool fill)
        : m_engine(engine), m_pages(std::move(pages)), m_stay(stay), m_fill(fill)
    {
        m_window.setWindowTitle(QStringLiteral("Baseline"));
        m_window.setCentralWidget(m_desk);
    }

    void Start()
    {
        WatchFirstPaint(&m_window, "painted");
        // The naive order: the view and its page first, then the window.
        QWebEngineView* view = AddView();
        m_window.showMaximized();
        Load(view);
    }

private:
    QWebEngineView* AddView()
    {
        auto* view = new QWebEngineView(m_desk);
        view->setPage(new QWebEnginePage(m_engine.profile(), view));
        if (m_fill) {
            m_window.setCentralWidget(view);
        } else {
            const int offset = m_loaded * kCascadeStep;
            view->setGeometry(offset, offset, kViewWidth, kViewHeight);
        }
        connect(view, &QWebEngineView::loadFinished, this, [this] { Loaded(); });
        return view;
    }

    void Load(QWebEngineView* view)
    {
        Bench::WriteMark("navigate");
        view->load(QUrl(m_pages.at(m_loaded)));
    }

    void Loaded()
    {
        Bench::WriteMark("complete");
        ++m_loaded;
        if (m_loaded < m_pages.size()) {
            QWebEngineView* view = AddView();
            view->show();
            Load(view);
            return;
        }
        Bench::WriteMark("all_loaded");
        if (!m_stay)
            QCoreApplication::quit();
    }

    EngineProfile& m_engine;
    const QStringList m_pages;
    const bool m_stay;
    const bool m_fill;
    QMainWindow m_window;
    QWidget* m_desk = new QWidget;
    qsizetype m_loaded = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    Bench::WriteMark("start");
    PrepareEngineProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TAVROLIN"));
    QApplication::setOrganizationName(QStringLiteral("TAVROLIN"));

    QStringList pages = QCoreApplication::arguments().mid(1);
    const bool stay = pages.removeAll(QStringLiteral("--stay")) > 0;
    const bool fill = pages.removeAll(QStringLiteral("--fill")) > 0;
    if (pages.isEmpty() || (fill && pages.size() > 1)) {
        std::fprintf(stderr, "usage: tavrolin_baseline [--stay] [--fill URL | URL...]\n");
        return 2;
    }
    EngineProfile engine;
    int code = 0;
    {
        Baseline baseline(engine, pages, stay, fill);
        baseline.Start();
        code = app.exec();
    }
    return code;
}
