#include "shell/framecommands.h"

#include "about/frmabout.h"
#include "options/frmoptions.h"
#include "shell/mdiform1.h"
#include "shell/module1.h"
#include "shell/opendocuments.h"

#include <QAction>
#include <QDir>
#include <QMenu>

QString HelpPageAddress(const QString& applicationDir)
{
    QString folder = QDir::toNativeSeparators(applicationDir);
    // "file:" followed by a doubled separator would read as a host name.
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return QStringLiteral("file:") + folder + QStringLiteral("index.htm");
}

FrameCommands::FrameCommands(Module1& module, MDIForm1& frame)
    : QObject(&frame), m_module(module), m_frame(frame)
{
    Connect("File_new", &FrameCommands::File_new_Click);
    Connect("File_Open", &FrameCommands::File_Open_Click);
    Connect("File_Okiniiri", &FrameCommands::File_Okiniiri_Click);
    Connect("OPTION_SETTING", &FrameCommands::OPTION_SETTING_Click);
    Connect("HELP_HELP", &FrameCommands::HELP_HELP_Click);
    Connect("Main_About", &FrameCommands::Main_About_Click);
}

void FrameCommands::Connect(const char* item, void (FrameCommands::*handler)())
{
    const QString name = QString::fromLatin1(item);
    for (const QMenu* menu : m_frame.FrameMenus()) {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == name)
                connect(action, &QAction::triggered, this, handler);
        }
    }
}

void FrameCommands::File_new_Click()
{
    m_module.NewBrowserWindow();
}

void FrameCommands::File_Open_Click()
{
    OpenLocalFile(m_module);
}

void FrameCommands::File_Okiniiri_Click()
{
    OpenFavorite(m_module);
}

void FrameCommands::OPTION_SETTING_Click()
{
    frmOptions::ShowModal(m_module);
}

void FrameCommands::HELP_HELP_Click()
{
    m_module.NextWindowUrl = HelpPageAddress(m_module.services().applicationDir);
    m_module.NewBrowserWindow();
}

void FrameCommands::Main_About_Click()
{
    frmAbout::ShowModal(m_module.services());
}
