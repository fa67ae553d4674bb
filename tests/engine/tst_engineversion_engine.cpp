#include "engine/engineversion.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <QtTest>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QVersionNumber>

// The build's idea of the engine is the engine that runs: Debian's
// backports carry a newer engine whose headers name the older Qt's version.
class tst_EngineVersion : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }

    void builtForTheRunningEngine()
    {
        const QVersionNumber running =
            QVersionNumber::fromString(QLatin1String(qWebEngineVersion()));
        QVERIFY2(running.segmentCount() >= 2, qWebEngineVersion());
        const int major = running.majorVersion();
        const int minor = running.minorVersion();
        const int nextMinor = minor + 1;
        QVERIFY2(TAVROLIN_ENGINE_AT_LEAST(major, minor), qWebEngineVersion());
        QVERIFY2(!TAVROLIN_ENGINE_AT_LEAST(major, nextMinor), qWebEngineVersion());
        QVERIFY(EngineVersion::RunsAtLeast(major, minor));
        QVERIFY(!EngineVersion::RunsAtLeast(major, nextMinor));
    }
};

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineVersion)
#include "tst_engineversion_engine.moc"
