/*
 * Asks the user for a favourite's name and folder, then writes the shortcut file. AddFavorite
 * builds the dialog once from a suggested name and the folders under the root, and runs it until
 * it is cancelled or a write has been tried. The dialog's name() and folder() turn what was
 * entered into the parts of the path. An empty result covers every outcome in which no file was
 * written.
 */
#include "app/favorites/addfavorite.h"

#include "core/favorites/shortcutwriter.h"
#include "widgets/messageboxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kTitle = QStringLiteral("お気に入りに追加");
const QString kRootFolder = QStringLiteral("(お気に入り)");
} // namespace

AddFavoriteDialog::AddFavoriteDialog(const QString& name, const QStringList& folders,
                                     const QString& address, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AddFavoriteDialog"));
    setWindowTitle(kTitle);
    auto* form = new QFormLayout(this);
    nameBox = new QLineEdit(name, this);
    nameBox->setObjectName(QStringLiteral("nameBox"));
    nameBox->selectAll();
    // Wide enough for a page title and the start of an address.
    nameBox->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    addressBox = new QLineEdit(address, this);
    addressBox->setObjectName(QStringLiteral("addressBox"));
    addressBox->setReadOnly(true);
    // Setting the text leaves the cursor at its end, which would scroll a long address past its
    // beginning.
    addressBox->setCursorPosition(0);
    folderBox = new QComboBox(this);
    folderBox->setObjectName(QStringLiteral("folderBox"));
    // A folder typed that does not exist yet is made.
    folderBox->setEditable(true);
    // Enter in the box must not add the typed text as an entry: such an entry would have no folder
    // in its data, and folder() would read it as "".
    folderBox->setInsertPolicy(QComboBox::NoInsert);
    folderBox->lineEdit()->setAccessibleName(QStringLiteral("作成先"));
    // The root's "" is shown as a readable label, while the data keeps the real value for
    // folder().
    for (const QString& folder : folders)
        folderBox->addItem(folder.isEmpty() ? kRootFolder : folder, folder);
    auto* nameLabel = new QLabel(QStringLiteral("名前(&N):"), this);
    nameLabel->setBuddy(nameBox);
    auto* folderLabel = new QLabel(QStringLiteral("作成先(&F):"), this);
    folderLabel->setBuddy(folderBox);
    form->addRow(nameLabel, nameBox);
    form->addRow(folderLabel, folderBox);
    auto* addressLabel = new QLabel(QStringLiteral("アドレス(&U):"), this);
    addressLabel->setBuddy(addressBox);
    form->addRow(addressLabel, addressBox);
    auto* buttons = new QDialogButtonBox(this);
    addButton = buttons->addButton(QStringLiteral("追加(&A)"), QDialogButtonBox::AcceptRole);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(nameBox, &QLineEdit::textChanged, this,
            [this](const QString& text) { addButton->setEnabled(!text.trimmed().isEmpty()); });
    // The box got its text before the connection was made, so the button's first state is set
    // here.
    addButton->setEnabled(!name.trimmed().isEmpty());
}

QString AddFavoriteDialog::name() const
{
    return nameBox->text().trimmed();
}

// A text equal to an entry gives that entry's data, so "(お気に入り)" becomes "" and not a folder of
// that name. Other text is returned trimmed, as a new folder.
QString AddFavoriteDialog::folder() const
{
    const QString text = folderBox->currentText().trimmed();
    const int index = folderBox->findText(text);
    if (index >= 0)
        return folderBox->itemData(index).toString();
    return text;
}

QString AddFavorite(const QString& root, MessageBoxes* messages, QWidget* parent,
                    const QString& title, const QString& address)
{
    if (address.isEmpty())
        return {};
    AddFavoriteDialog dialog(ShortcutWriter::SafeFileName(title.isEmpty() ? address : title),
                             ShortcutWriter::Folders(root), address, parent);
    // The same dialog runs again after a refused replacement, so the name and folder entered are
    // still there to change.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QString path = ShortcutWriter::ShortcutPath(root, dialog.folder(), dialog.name());
        if (QFileInfo::exists(path)) {
            // With nobody to ask, the existing file is kept.
            if (!messages)
                return {};
            // No: back to the dialog for another name, or cancel.
            if (!messages->Ask(parent, kTitle,
                               QStringLiteral("「%1」は既にあります。置き換えますか？")
                                   .arg(QFileInfo(path).completeBaseName())))
                continue;
        }
        QString error;
        if (ShortcutWriter::Write(path, address, &error))
            return path;
        // A failed write ends the command; the dialog is not shown again.
        if (messages)
            messages->Show(parent, kTitle,
                           QStringLiteral("お気に入りを保存できませんでした。\n%1").arg(error),
                           MessageBoxes::Icon::Warning);
        return {};
    }
}
