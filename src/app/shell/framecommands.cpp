/*
 * Carries out the frame's menu commands by handing each on to the module, the frame or a modal
 * dialog. It keeps no state of its own beyond references to the module and the frame, which is
 * also its parent.
 */
#include "app/shell/framecommands.h"

#include "app/about/frmabout.h"
#include "app/options/frmoptions.h"
#include "app/options/preferencesdialog.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "app/shell/opendocuments.h"

#include <QDir>

QString HelpPageAddress(const QString& applicationDir)
{
    // The root folder "/" needs no separator added and gives file:/index.htm.
    QString folder = QDir::toNativeSeparators(applicationDir);
    // "file:" followed by a doubled separator would read as a host name.
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return QStringLiteral("file:") + folder + QStringLiteral("index.htm");
}

FrameCommands::FrameCommands(Module1& module, MDIForm1& frame)
    : QObject(&frame), m_module(module), m_frame(frame)
{}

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
    // Set before the call, since NewBrowserWindow takes no address.
    m_module.NextWindowUrl = HelpPageAddress(m_module.services().applicationDir);
    m_module.NewBrowserWindow();
}

void FrameCommands::Main_About_Click()
{
    frmAbout::ShowModal(m_module.services());
}

void FrameCommands::File_End_Click()
{
    // Runs the frame's closeEvent, which ignores the close while a page is still being asked.
    m_frame.close();
}

void FrameCommands::ShowPreferences()
{
    PreferencesDialog::ShowModal(m_module);
}
