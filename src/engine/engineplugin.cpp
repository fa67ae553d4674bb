// The engine plugin's root object: the program loads tavrolin-engine.so and
// makes its engine through this.
#include "engine/qtengine.h"
#include "engineapi/engine.h"

#include <QObject>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

class QtEnginePlugin : public QObject, public EnginePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TAVROLIN_ENGINE_PLUGIN_IID)
    Q_INTERFACES(EnginePlugin)

public:
    std::unique_ptr<Engine> Create(const Engine::Host& host) override
    {
        return std::make_unique<QtEngine>(host);
    }
    EngineVersions Versions() const override
    {
        return {QString::fromLatin1(qWebEngineVersion()),
                QString::fromLatin1(qWebEngineChromiumVersion()),
                QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion())};
    }
};

#include "engineplugin.moc"
