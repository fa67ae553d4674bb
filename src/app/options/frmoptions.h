#pragma once

#include <array>
#include <QDialog>

class SharedState;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The options dialog: the start page and the two start-up options, copied
// from the shared state when it opens and written to the settings store by
// SaveSet.
class frmOptions : public QDialog
{
    Q_OBJECT

public:
    explicit frmOptions(SharedState& module, QWidget* parent = nullptr);
    ~frmOptions() override;

    // Creates the dialog over the frame, shows it modally and destroys it once
    // it has closed.
    static void ShowModal(SharedState& module);

    void Form_Load();
    // Writes the three options, then reads them back into the shared state.
    // False, after telling the user, when the store could not be written.
    bool SaveSet();

    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    // Index 0: open the frame maximised; index 1: open the start page.
    std::array<QCheckBox*, 2> Check1{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdApply_Click();
    void Command2_Click();
    void Command1_Click();

    SharedState& m_module;
};
