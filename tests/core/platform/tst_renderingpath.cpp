/*
 * Pins down two decisions of RenderingPath with tables of inputs and expected answers.
 * IsSoftwareGl judges from the names of the device nodes and the value of a Mesa setting whether
 * OpenGL runs in software. ShouldUseSoftwarePath then takes such an answer, together with what the
 * user has already chosen, and says whether to switch to the software path. Both get their inputs
 * as arguments, so the results do not depend on the graphics hardware of the machine running the
 * tests.
 */
#include "core/platform/renderingpath.h"
#include "support/core/warnings.h"

#include <QtTest>

class tst_RenderingPath : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void softwareGl_data();
    void softwareGl();
    void userChoiceKept_data();
    void userChoiceKept();
};

void tst_RenderingPath::softwareGl_data()
{
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<QByteArray>("libglAlwaysSoftware");
    QTest::addColumn<bool>("software");

    QTest::newRow("no device") << QStringList() << QByteArray() << true;
    // A by-path entry is not a device itself, so a list holding nothing else counts as no device.
    QTest::newRow("only by-path links")
        << QStringList{QStringLiteral("by-path")} << QByteArray() << true;
    QTest::newRow("render node") << QStringList{QStringLiteral("renderD128")} << QByteArray()
                                 << false;
    QTest::newRow("card only") << QStringList{QStringLiteral("card0")} << QByteArray() << false;
    // A GPU counts even without a render or card node: nvidiactl alone is enough.
    QTest::newRow("nvidia") << QStringList{QStringLiteral("nvidiactl")} << QByteArray() << false;
    // The setting outranks the hardware: a render node is present and the answer is still
    // software.
    QTest::newRow("mesa told to") << QStringList{QStringLiteral("renderD128")} << QByteArray("1")
                                  << true;
    QTest::newRow("mesa told true")
        << QStringList{QStringLiteral("card0")} << QByteArray("true") << true;
    // It is not enough that the variable is set. Its value has to be read, and "0" leaves the
    // decision to the nodes.
    QTest::newRow("mesa told not to")
        << QStringList{QStringLiteral("renderD128")} << QByteArray("0") << false;
    QTest::newRow("mesa told false")
        << QStringList{QStringLiteral("renderD128")} << QByteArray("FALSE") << false;
}

void tst_RenderingPath::softwareGl()
{
    QFETCH(QStringList, nodes);
    QFETCH(QByteArray, libglAlwaysSoftware);
    QFETCH(bool, software);
    QCOMPARE(RenderingPath::IsSoftwareGl(nodes, libglAlwaysSoftware), software);
}

void tst_RenderingPath::userChoiceKept_data()
{
    QTest::addColumn<bool>("softwareGl");
    QTest::addColumn<bool>("quickBackendSet");
    QTest::addColumn<bool>("chromiumFlagsSet");
    QTest::addColumn<bool>("glIntegrationSet");
    QTest::addColumn<bool>("switchPath");
    QTest::addColumn<bool>("skipGl");

    // The first four cells describe the environment and the fifth is the expected switch. Software
    // GL with no choice by the user is the plain case for switching.
    QTest::newRow("software GL, nothing chosen") << true << false << false << false << true << true;
    QTest::newRow("GPU") << false << false << false << false << false << false;
    // Either a chosen Qt Quick backend or engine flags is enough to keep the path as it is, even
    // on software GL.
    QTest::newRow("user chose the Qt Quick backend")
        << true << true << false << false << false << false;
    QTest::newRow("user set engine flags") << true << false << true << false << false << false;
    QTest::newRow("user set both") << true << true << true << false << false << false;
    // A chosen GL integration, unlike the other two choices, does not hold back the switch.
    QTest::newRow("user chose the GL integration")
        << true << false << false << true << true << false;
}

void tst_RenderingPath::userChoiceKept()
{
    QFETCH(bool, softwareGl);
    QFETCH(bool, quickBackendSet);
    QFETCH(bool, chromiumFlagsSet);
    QFETCH(bool, glIntegrationSet);
    QFETCH(bool, switchPath);
    RenderingPath::Environment environment;
    environment.softwareGl = softwareGl;
    environment.quickBackendSet = quickBackendSet;
    environment.chromiumFlagsSet = chromiumFlagsSet;
    environment.glIntegrationSet = glIntegrationSet;
    QCOMPARE(RenderingPath::ShouldUseSoftwarePath(environment), switchPath);
}

QTEST_GUILESS_MAIN(tst_RenderingPath)
#include "tst_renderingpath.moc"
