#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// Asks for a user name and password for a site or a proxy. The password
// field is masked; the dialog keeps nothing once it is gone.
class AuthDialog : public QDialog
{
    Q_OBJECT

public:
    AuthDialog(const QString& site, const QString& realm, bool proxy, QWidget* parent = nullptr);
    ~AuthDialog() override;

    QString user() const;
    QString password() const;

    QLabel* lblMessage = nullptr;
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPassword = nullptr;
};
