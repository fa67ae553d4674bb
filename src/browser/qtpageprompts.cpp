#include "browser/qtpageprompts.h"

#include "browser/authdialog.h"
#include "browser/pagetexts.h"

#include <memory>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {
QCheckBox* StopBox(bool* stop)
{
    return stop ? new QCheckBox(StopDialogsText()) : nullptr;
}
} // namespace

int QtPagePrompts::RunForPage(QDialog* dialog)
{
    QPointer<QDialog> open(dialog);
    m_open.append(open);
    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    m_open.removeAll(open);
    m_open.removeAll(nullptr);
    return open ? open->result() : int(QDialog::Rejected);
}

void QtPagePrompts::CancelScriptDialogs(QWidget* parent)
{
    for (const QPointer<QDialog>& dialog : std::as_const(m_open)) {
        if (dialog && dialog->parentWidget() == parent)
            dialog->reject();
    }
}

void QtPagePrompts::Alert(QWidget* parent, const QString& site, const QString& text, bool* stop)
{
    auto* box = new QMessageBox(QMessageBox::Information, site, ScriptDialogText(text),
                                QMessageBox::Ok, parent);
    std::unique_ptr<QMessageBox> owned(box);
    box->setTextFormat(Qt::PlainText);
    box->setCheckBox(StopBox(stop));
    const QPointer<QMessageBox> alive(box);
    RunForPage(box);
    if (alive && stop)
        *stop = box->checkBox()->isChecked();
    if (!alive)
        (void)owned.release();
}

bool QtPagePrompts::Confirm(QWidget* parent, const QString& site, const QString& text, bool* stop)
{
    auto* box = new QMessageBox(QMessageBox::Question, site, ScriptDialogText(text),
                                QMessageBox::Ok | QMessageBox::Cancel, parent);
    std::unique_ptr<QMessageBox> owned(box);
    box->setTextFormat(Qt::PlainText);
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    box->setDefaultButton(QMessageBox::Ok);
    box->setCheckBox(StopBox(stop));
    const QPointer<QMessageBox> alive(box);
    RunForPage(box);
    if (!alive) {
        (void)owned.release();
        return false;
    }
    if (stop)
        *stop = box->checkBox()->isChecked();
    return box->clickedButton() == box->button(QMessageBox::Ok);
}

bool QtPagePrompts::Prompt(QWidget* parent, const QString& site, const QString& text,
                           QString* value, bool* stop)
{
    auto* dialog = new QInputDialog(parent);
    std::unique_ptr<QInputDialog> owned(dialog);
    dialog->setWindowTitle(site);
    dialog->setLabelText(ScriptDialogText(text));
    // The page's text is shown as it stands, never as markup.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dialog->setTextValue(*value);
    dialog->setOkButtonText(QStringLiteral("OK"));
    dialog->setCancelButtonText(QStringLiteral("ｷｬﾝｾﾙ"));
    QCheckBox* stopBox = StopBox(stop);
    if (stopBox) {
        // Above the buttons, as in the message boxes.
        auto* layout = qobject_cast<QBoxLayout*>(dialog->layout());
        if (layout)
            layout->insertWidget(layout->count() - 1, stopBox);
        else
            stopBox->setParent(dialog);
    }
    const QPointer<QInputDialog> alive(dialog);
    const int result = RunForPage(dialog);
    if (!alive) {
        (void)owned.release();
        return false;
    }
    if (stop)
        *stop = stopBox->isChecked();
    if (result != QDialog::Accepted)
        return false;
    *value = dialog->textValue();
    return true;
}

void QtPagePrompts::AskToStopPage(QWidget* parent, const QString& site,
                                  std::function<void(bool)> answer)
{
    auto* box = new QMessageBox(QMessageBox::Warning, site, StopPageQuestion(),
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(StopPageDetail());
    box->button(QMessageBox::Yes)->setText(QStringLiteral("停止する(&S)"));
    box->button(QMessageBox::No)->setText(QStringLiteral("待つ(&W)"));
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    QObject::connect(box, &QDialog::finished, box, [box, answer = std::move(answer)] {
        answer(box->clickedButton() == box->button(QMessageBox::Yes));
    });
    m_stopQuestions.removeAll(nullptr);
    m_stopQuestions.append(box);
    box->show();
    box->raise();
    box->activateWindow();
}

void QtPagePrompts::WithdrawStopPage(QWidget* parent)
{
    for (const QPointer<QDialog>& box : std::as_const(m_stopQuestions)) {
        if (box && box->parentWidget() == parent) {
            QObject::disconnect(box, &QDialog::finished, nullptr, nullptr);
            box->close();
        }
    }
    m_stopQuestions.removeAll(nullptr);
}

bool QtPagePrompts::SignIn(QWidget* parent, const QString& site, const QString& realm, bool proxy,
                           QString* user, QString* password)
{
    auto* dialog = new AuthDialog(site, realm, proxy, parent);
    std::unique_ptr<AuthDialog> owned(dialog);
    const QPointer<AuthDialog> alive(dialog);
    const int result = RunForPage(dialog);
    if (!alive) {
        (void)owned.release();
        return false;
    }
    if (result != QDialog::Accepted)
        return false;
    *user = dialog->user();
    *password = dialog->password();
    return true;
}

bool QtPagePrompts::AllowFeature(QWidget* parent, const QString& site, const QString& feature)
{
    QMessageBox box(QMessageBox::Question, site, PermissionQuestion(site, feature),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("許可する(&A)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("許可しない(&D)"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool QtPagePrompts::LeavePage(QWidget* parent, const QString& site, const QString& text)
{
    QMessageBox box(QMessageBox::Question, site, text, QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("移動する(&L)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    // Staying loses nothing.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}
