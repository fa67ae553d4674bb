// When the program loads its engine plugin: once a window of its own has
// painted, never before. A plugin that is not there gives Failed, and the
// windows made before keep their waiting views.
#include "app/browser/pendingwebview.h"
#include "app/shell/engineloader.h"
#include "app/shell/frmsplash.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"

#include <memory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Notes the first paint of a window.
class PaintProbe : public QObject
{
public:
    explicit PaintProbe(const QWidget* window) : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window)
            painted = true;
        return false;
    }

private:
    const QWidget* m_window;
};

} // namespace

class EngineLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        QVERIFY(m_folder.isValid());
        m_settings = std::make_unique<TemporarySettings>();
        Services services;
        services.settings = &m_settings->Store();
        services.messages = &m_messages;
        m_module = std::make_unique<Module1>(services);
        m_loader = std::make_unique<EngineLoader>(EngineLoader::PluginPath(m_folder.path()),
                                                  Engine::Host());
    }
    void cleanup()
    {
        m_module.reset();
        m_loader.reset();
    }

    void loadsBehindTheWaitingSplash()
    {
        QObject owner;
        auto* view = qobject_cast<PendingWebView*>(m_loader->NewWebView(&owner));
        QVERIFY(view);
        QSignalSpy failed(m_loader.get(), &EngineLoader::Failed);
        m_loader->LoadAfterFirstPaint(*m_module);
        QVERIFY(m_module->Main());
        // Main painted the splash; the load waits for the event loop.
        QCOMPARE(failed.size(), 0);
        QVERIFY(failed.wait());
        QVERIFY(m_module->Splash() && m_module->Splash()->isVisible());
        QVERIFY(!m_module->MainFrame->isVisible());
        QVERIFY(m_loader->error().contains(QStringLiteral("ファイルがありません")));
        QVERIFY(m_loader->FailureMessage().contains(m_loader->path()));
        QVERIFY(!view->attached());
        // Tried once only.
        QVERIFY(!m_loader->Load());
        QCOMPARE(failed.size(), 1);
    }

    void waitsForTheFrameThatIsDue()
    {
        QSignalSpy failed(m_loader.get(), &EngineLoader::Failed);
        m_loader->LoadAfterFirstPaint(*m_module);
        QVERIFY(m_module->Main());
        // No splash wait: the frame comes now and paints first.
        m_module->Splash()->OpeningTimer->start(0);
        PaintProbe frame(m_module->MainFrame);
        bool framePaintedFirst = false;
        connect(m_loader.get(), &EngineLoader::Failed, this,
                [&] { framePaintedFirst = frame.painted; });
        QVERIFY(failed.wait());
        QVERIFY(m_module->MainFrame->isVisible());
        QVERIFY(framePaintedFirst);
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<TemporarySettings> m_settings;
    RecordingMessageBoxes m_messages;
    std::unique_ptr<Module1> m_module;
    std::unique_ptr<EngineLoader> m_loader;
};

QTEST_MAIN(EngineLoaderTest)
#include "tst_engineloader.moc"
