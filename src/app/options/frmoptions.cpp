/*
 * Shows and edits the start page and two start-up options. Form_Load fills the controls from the
 * shared state; SaveSet writes them to the settings store, flushes it and reads the values back
 * into the shared state. OK closes the dialog only if that succeeds, while the apply button saves
 * and leaves it open. The two page buttons merely fill the text box, so their result counts only
 * after a save.
 */
#include "app/options/frmoptions.h"

#include "app/browser/addressedit.h"
#include "app/browser/frmbrowser.h"
#include "app/platform/centring.h"
#include "app/platform/sharedstate.h"
#include "app/platform/twips.h"
#include "core/browser/addressrules.h"
#include "core/buildinfo.h"
#include "core/options/checkvalue.h"
#include "core/platform/settings.h"
#include "core/platform/settingsstore.h"
#include "widgets/designfonts.h"
#include "widgets/messageboxes.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Positions are in twips, like the rest of the form, and the size is the same for each button made
// here. The parent owns the button.
QPushButton* MakeButton(const QString& text, QWidget* parent, double left, double top)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(Twips::ToPixels(left, top, 1095, 375));
    return button;
}
} // namespace

frmOptions::frmOptions(SharedState& module, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_module(module)
{
    setWindowTitle(QStringLiteral("ｵﾌﾟｼｮﾝ"));
    // A form's default font on the systems it was laid out for.
    setFont(DesignFonts::Font(DesignFonts::kPGothic, 9));
    setFixedSize(Twips::ToPixels(6150), Twips::ToPixels(3075));

    Frame1 = new QGroupBox(QStringLiteral("スタートページの設定"), this);
    Frame1->setGeometry(Twips::ToPixels(120, 120, 5895, 1215));
    // A start page as long as an address may be; the text is stored as it
    // stands, so pasting keeps "javascript:" here.
    auto* edit = new AddressEdit(Frame1);
    edit->setDropsScript(false);
    // A refused paste is reported in the frame's status panel. Passing this as context ends the
    // connection with the dialog.
    connect(edit, &AddressEdit::pasteRefused, this, [this](const QString& text) {
        m_module.SetPanelText(1, AddressRules::InvalidAddressText(text));
    });
    Text1 = edit;
    Text1->setGeometry(Twips::ToPixels(120, 240, 5655, 270));
    Text1->setAccessibleName(Frame1->title());
    Command2 = new QPushButton(QStringLiteral("標準のページ"), Frame1);
    Command2->setGeometry(Twips::ToPixels(3000, 720, 1335, 375));
    Command1 = new QPushButton(QStringLiteral("表示のページ"), Frame1);
    Command1->setGeometry(Twips::ToPixels(4440, 720, 1335, 375));

    Check1[0] = new QCheckBox(QStringLiteral("起動時にフォームを最大表示する"), this);
    Check1[0]->setGeometry(Twips::ToPixels(240, 1560, 2895, 255));
    Check1[1] = new QCheckBox(QStringLiteral("起動時にスタートページを表示する"), this);
    Check1[1]->setGeometry(Twips::ToPixels(240, 1920, 3015, 255));
    for (QCheckBox* box : Check1) {
        // Where the substituted font runs wider than the one the form was
        // laid out with, the box grows to keep its caption whole.
        box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
        // Grayed is only ever the stored value; the user's clicks give clear
        // or ticked.
        connect(box, &QCheckBox::clicked, this, [box] { box->setTristate(false); });
    }

    cmdOK = MakeButton(QStringLiteral("OK"), this, 2460, 2520);
    cmdCancel = MakeButton(QStringLiteral("ｷｬﾝｾﾙ"), this, 3660, 2520);
    cmdApply = MakeButton(QStringLiteral("更新"), this, 4860, 2520);

    // The tab order begins at OK, which also gets the focus, and not at the control created first.
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdApply);
    setTabOrder(cmdApply, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Text1);
    setTabOrder(Text1, Check1[0]);
    setTabOrder(Check1[0], Check1[1]);

    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmOptions::cmdApply_Click);
    connect(Command2, &QPushButton::clicked, this, &frmOptions::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmOptions::Command1_Click);
    cmdOK->setFocus();

    // Comes last because it writes into controls created above.
    Form_Load();
}

frmOptions::~frmOptions() = default;

void frmOptions::ShowModal(SharedState& module)
{
    frmOptions dialog(module, module.FrameWindow());
    dialog.exec();
}

void frmOptions::Form_Load()
{
    CentreOnScreen(this);
    Text1->setText(m_module.StartPage);
    // CheckStateForValue turns the stored number into a box state; SaveSet goes the other way with
    // ValueForCheckState.
    Check1[0]->setCheckState(CheckStateForValue(m_module.MaxForm));
    Check1[1]->setCheckState(CheckStateForValue(m_module.OpenPage));
}

bool frmOptions::SaveSet()
{
    SettingsStore* store = m_module.services().settings;
    // Having no store counts as a failed save, and the shared state then stays as it was.
    bool saved = store != nullptr;
    if (store) {
        WriteSetting(*store, SettingKeys::StartPage, Text1->text());
        WriteSetting(*store, SettingKeys::MaxForm,
                     QString::number(ValueForCheckState(Check1[0]->checkState())));
        WriteSetting(*store, SettingKeys::OpenPage,
                     QString::number(ValueForCheckState(Check1[1]->checkState())));
        // A failed flush does not end the function: the read-back below still runs, so the shared
        // state follows what the store holds even if the file was not written.
        saved = store->Flush();

        m_module.StartPage = ReadSetting(*store, SettingKeys::StartPage);
        // Reading back gives the program the value as the store returns it, not as the control
        // showed it. Text that does not convert to a 16-bit number yields no value.
        const std::optional<qint16> maxForm =
            ToInteger16(ReadSetting(*store, SettingKeys::MaxForm));
        const std::optional<qint16> openPage =
            ToInteger16(ReadSetting(*store, SettingKeys::OpenPage));
        if (maxForm)
            m_module.MaxForm = *maxForm;
        if (openPage)
            m_module.OpenPage = *openPage;
        // Each option is taken over by itself, but the save succeeds only if all went well. If the
        // flush works and MaxForm converts but OpenPage does not, MaxForm is updated, OpenPage
        // keeps its value and the result is false.
        saved = saved && maxForm && openPage;
    }
    if (!saved && m_module.services().messages) {
        // Without a store there is no location to name, so that part of the message stays empty.
        const QString where = store ? store->Location() : QString();
        m_module.services().messages->Show(
            this, QString::fromLatin1(BuildInfo::kTitle),
            QStringLiteral("設定を保存できませんでした。\n保存先: %1").arg(where),
            MessageBoxes::Icon::Warning);
    }
    return saved;
}

void frmOptions::cmdOK_Click()
{
    // On a failed save the dialog stays open, so that nothing typed is lost.
    if (SaveSet())
        accept();
}

void frmOptions::cmdCancel_Click()
{
    // Drops only what has not been saved; values already written with the apply button remain.
    reject();
}

void frmOptions::cmdApply_Click()
{
    // The result can be ignored, as SaveSet reports a failure itself and the dialog stays open
    // either way.
    SaveSet();
}

void frmOptions::Command2_Click()
{
    Text1->setText(m_module.HomePage());
}

void frmOptions::Command1_Click()
{
    // With no document window there is no address to take.
    const frmBrowser* form = m_module.ActiveForm();
    // Takes the text the address box shows at this moment. A window without an address box leaves
    // the start page unchanged.
    if (form && form->cboAddress)
        Text1->setText(form->cboAddress->currentText());
}
