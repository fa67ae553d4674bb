/*
 * Builds the program around fakes, so a test can drive its windows without real dialogs or user
 * settings. MakeServices fills a Services with pointers into the fixture, a Module1 is made from
 * it, and ShowFrame puts an MDIForm1 on that module. The ProgramStart constructor stops after the
 * module; the frame then comes from the program itself. Open, Forms and View reach from the frame
 * down to a document's web view.
 */
#include "support/app/framefixture.h"

#include "app/browser/frmbrowser.h"
#include "app/platform/services.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

FrameFixture::FrameFixture(WebViews webViews, const QString& applicationDir, BrowsingData* data)
{
    m_module =
        std::make_unique<Module1>(MakeServices(std::move(webViews), applicationDir, {}, data));
    ShowFrame();
    if (data)
        m_module->Running();
}

FrameFixture::FrameFixture(WebViews webViews, WebViews privateWebViews, BrowsingData* data,
                           const std::function<void(Services&)>& adjust)
{
    Services services = MakeServices(std::move(webViews), QString::fromUtf8(kApplicationDir),
                                     std::move(privateWebViews), data);
    if (adjust)
        adjust(services);
    m_module = std::make_unique<Module1>(services);
    ShowFrame();
    if (data)
        m_module->Running();
}

void FrameFixture::ShowFrame()
{
    // Set before the frame exists, so its constructor and first show already find them.
    m_module->WindowsDir = m_windowsDir.path();
    m_module->StartPage = QString::fromLatin1(kStartPage);
    m_module->NextWindowUrl = m_module->StartPage;
    m_frame = std::make_unique<MDIForm1>(*m_module);
    m_module->MainFrame = m_frame.get();
    m_frame->resize(900, 700);
    m_frame->show();
    m_frame->activateWindow();
    // Activation arrives through the event loop; if it fails, the test goes on with only a
    // warning.
    if (!QTest::qWaitForWindowActive(m_frame.get()))
        qWarning("the frame did not become active");
}

FrameFixture::FrameFixture(WebViews webViews, const ProgramStart& start)
{
    // Before the store is handed out: writing the file opens a new one.
    if (!start.settings.isEmpty())
        m_settings.WriteFile(start.settings);
    Services services = MakeServices(std::move(webViews), QString::fromUtf8(kApplicationDir));
    services.registry = start.registry;
    services.launcher = start.launcher;
    m_module = std::make_unique<Module1>(services);
}

Services FrameFixture::MakeServices(WebViews webViews, const QString& applicationDir,
                                    WebViews privateWebViews, BrowsingData* data)
{
    // QFile does not create folders, so Favorites must exist before the shortcut is written.
    QDir().mkpath(m_windowsDir.filePath(QStringLiteral("Favorites")));
    QFile shortcut(m_windowsDir.filePath(QStringLiteral("Favorites/Alpha.url")));
    if (shortcut.open(QIODevice::WriteOnly))
        shortcut.write(QByteArray("[InternetShortcut]\r\nURL=") + kFavorite + "\r\n");
    shortcut.close();

    Services services;
    services.settings = &m_settings.Store();
    services.messages = &messages;
    services.fileDialog = &files;
    services.saveDialog = &saves;
    services.webViews = webViews ? std::move(webViews) : views.factory();
    // Reads services.webViews, since the parameter may have been moved from on the line above.
    services.privateWebViews = privateWebViews ? std::move(privateWebViews) : services.webViews;
    services.windowsDir = m_windowsDir.path();
    services.applicationDir = applicationDir;
    services.data = data;
    // Looks up the member at call time, so a test can set it after construction; while unset, the
    // call does nothing.
    services.clearEngineData = [this](int kinds) {
        if (clearEngineData)
            clearEngineData(kinds);
    };
    return services;
}

FrameFixture::~FrameFixture()
{
    // The frame was built on *m_module, so it has to go first.
    m_frame.reset();
    m_module.reset();
}

MDIForm1& FrameFixture::frame() const
{
    return m_frame ? *m_frame : *m_module->MainFrame;
}

frmBrowser* FrameFixture::Open(const QString& address)
{
    m_module->NextWindowUrl = address;
    m_module->NewBrowserWindow();
    // The newest form is last; with no form at all, value(-1) gives nullptr.
    return Forms().value(Forms().size() - 1);
}

QList<frmBrowser*> FrameFixture::Forms() const
{
    QList<frmBrowser*> forms;
    // Creation order is not changed by activating windows, which Open relies on.
    for (QMdiSubWindow* sub : frame().mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* form = qobject_cast<frmBrowser*>(sub->widget()))
            forms.append(form);
    }
    return forms;
}

void FrameFixture::Activate(frmBrowser* form)
{
    QMdiArea* area = frame().mdiArea();
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (sub->widget() == form)
            area->setActiveSubWindow(sub);
    }
}

FakeWebView* FrameFixture::View(frmBrowser* form)
{
    return form ? qobject_cast<FakeWebView*>(form->brwWebBrowser) : nullptr;
}

QStringList FrameFixture::Opened() const
{
    QStringList opened;
    // A destroyed view keeps its slot: three views with the second gone give address, "(closed)",
    // address. One that never navigated gives an empty string.
    for (const QPointer<FakeWebView>& view : views.made)
        opened.append(view ? view->navigations.value(0) : QStringLiteral("(closed)"));
    return opened;
}
