// A plain Qt Widgets window, the reference for the frame's first paint: a
// maximised QMainWindow with a menu bar, a tool bar and a status bar. It
// links no engine library and exits once it has painted.

#include "app/shell/firstpaintwatch.h"
#include "widgets/benchmarkmarks.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

int main(int argc, char* argv[])
{
    Bench::WriteMark("start");
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Plain"));
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
    window.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("New"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.setCentralWidget(new QMdiArea);
    WatchFirstPaint(&window, "painted",
                    [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); });
    window.showMaximized();
    return app.exec();
}
