#pragma once

#include <QDialog>

struct Services;
class MachineRegistry;
class MessageBoxes;
class ProgramLauncher;
class QLabel;
class QPushButton;

// The about box: title, version line, program icon, the maker's lines, and a
// button that starts the system information tool.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(const Services& services, QWidget* parent = nullptr);
    ~frmAbout() override;

    // Creates the box with no owner window, shows it modally and destroys it
    // once it has closed.
    static void ShowModal(const Services& services);

    void Form_Load();
    // Finds and starts the system information tool, or says it is unavailable.
    void StartSysInfo();

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QLabel* Label1 = nullptr;

protected:
    // Draws Line1, the etched rule.
    void paintEvent(QPaintEvent* event) override;

private:
    void FitMakerLines();
    void cmdOK_Click();
    void cmdSysInfo_Click();

    MachineRegistry* m_registry = nullptr;
    ProgramLauncher* m_launcher = nullptr;
    MessageBoxes* m_messages = nullptr;
};
