#include "shell/module1.h"

#include "browser/frmbrowser.h"
#include "shell/mdiform1.h"

Module1::Module1(Services services) : m_services(std::move(services)) {}

Module1::~Module1() = default;

bool Module1::Main()
{
    m_frame = std::make_unique<MDIForm1>(*this);
    MainFrame = m_frame.get();
    WindowsDir = m_services.windowsDir;
    m_frame->show();
    return true;
}

void Module1::NewBrowserWindow()
{
    if (!MainFrame)
        return;
    auto* form = new frmBrowser(*this);
    MainFrame->AddDocumentWindow(form);
    form->Form_Load();
}
