#pragma once

#include <QObject>
#include <QString>

class MDIForm1;
class Module1;

// Address of the help page index.htm in `applicationDir`: "file:" and the
// folder as the system reports it, joined by this platform's separator with
// nothing in between, e.g. file:/usr/lib/tavrolin/index.htm. A folder that
// already ends in a separator (the root) gets no second one.
QString HelpPageAddress(const QString& applicationDir);

// The handlers of the frame's own menu items; the frame's menu table names
// them.
class FrameCommands : public QObject
{
    Q_OBJECT

public:
    FrameCommands(Module1& module, MDIForm1& frame);

    // A new document window at NextWindowUrl, which is left as it is.
    void File_new_Click();
    void File_Open_Click();
    // The favourites dialog, then a new window if an entry was opened.
    void File_Okiniiri_Click();
    void OPTION_SETTING_Click();
    // The help page in a new document window.
    void HELP_HELP_Click();
    void Main_About_Click();
    void File_End_Click();
    // Beyond the menus: the program's own settings dialog.
    void ShowPreferences();

private:
    Module1& m_module;
    MDIForm1& m_frame;
};
