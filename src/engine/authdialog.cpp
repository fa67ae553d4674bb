/*
 * Builds a sign-in form for a site or a proxy: a message, two text fields and the OK and Cancel
 * buttons. Once it ends accepted, user() and password() give what was typed; they read the fields
 * directly, so they must be called while the dialog still exists.
 */
#include "engine/authdialog.h"

#include "engine/pagetexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AuthDialog::AuthDialog(const QString& site, const QString& realm, bool proxy, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("サインイン - %1").arg(site));
    lblMessage = new QLabel(SignInText(site, realm, proxy), this);
    // The text is made from the site and realm passed in; as plain text, markup in them would be
    // shown as typed, not rendered.
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);

    txtUser = new QLineEdit(this);
    txtUser->setAccessibleName(QStringLiteral("ユーザー名"));
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setAccessibleName(QStringLiteral("パスワード"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ユーザー名(&U):"), txtUser);
    form->addRow(QStringLiteral("パスワード(&P):"), txtPassword);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    // The buttons only end the dialog and leave the fields as typed, so the result code alone
    // tells OK from Cancel.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
    layout->addLayout(form);
    layout->addWidget(buttons);
    txtUser->setFocus();
}

AuthDialog::~AuthDialog() = default;

QString AuthDialog::user() const
{
    return txtUser->text();
}

QString AuthDialog::password() const
{
    return txtPassword->text();
}
