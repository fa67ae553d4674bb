/*
 * Shows a page's questions as Qt dialogs and brings their answers back by callback or by waiting.
 * Script dialogs are built in OpenScriptDialog, which answers by callback; Alert, Confirm and
 * Prompt reach it through RunScriptDialog, which waits in a nested event loop. SignIn waits in
 * RunForPage, while LeavePage and SavePassword use the message box's own exec(). The stop and
 * feature questions return at once, answer later and can be withdrawn unanswered. Cancelling and
 * withdrawing search lists of guarded pointers for dialogs whose parent widget is the one given.
 */
#include "engine/qtpageprompts.h"

#include "engine/authdialog.h"
#include "engine/pagetexts.h"

#include <memory>
#include <optional>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>

namespace {
// How wide a page's dialog must be for its whole title: the title in the
// title bar's bold type, beside the bar's icon and three buttons and within
// its margins; never wider than the screen beside the window frame.
int TitleWidth(const QWidget& dialog)
{
    QFont font = dialog.font();
    font.setBold(true);
    const QStyle* style = dialog.style();
    const int bar = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
    const int margin = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &dialog);
    // The icon and the buttons are each counted as one bar height wide. A 200 pixel title with a
    // 24 pixel bar and a 4 pixel margin wants 200 + 96 + 8 = 304 pixels.
    const int wanted =
        QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + 4 * bar + 2 * margin;
    // The dialog gets the frame its page's window has.
    int frame = 0;
    // Without a parent, or while the parent's window has no native handle, the frame counts as 0
    // and the limit is the full available width of the screen.
    const QWidget* parent = dialog.parentWidget();
    if (const QWindow* window = parent ? parent->window()->windowHandle() : nullptr)
        frame = window->frameMargins().left() + window->frameMargins().right();
    const QScreen* screen = dialog.screen();
    return screen ? qMin(wanted, screen->availableGeometry().width() - frame) : wanted;
}

// A dialog that is at least as wide as its title needs. A message box sizes
// itself for its text, with little room for the title beside the window
// manager's buttons: a short message cut the site off the first dialog of a
// page, before the stop box made the later ones wider.
template <typename Dialog> class TitledDialog final : public Dialog
{
public:
    using Dialog::Dialog;

protected:
    // A spontaneous show, such as a minimized window coming back, keeps the dialog where it was,
    // and so does a position set by a move; only the width is fitted then.
    void showEvent(QShowEvent* event) override
    {
        // The message box fixes its size and is placed over its page here.
        Dialog::showEvent(event);
        // Placed again for the new width, as it was for the old one.
        if (FitTitle() && !event->spontaneous() && !this->testAttribute(Qt::WA_Moved)) {
            this->adjustPosition(this->parentWidget());
            // Moving the dialog sets WA_Moved. It is cleared because this position was not chosen
            // by anyone, so that a later show places the dialog again.
            this->setAttribute(Qt::WA_Moved, false);
        }
    }

    bool event(QEvent* event) override
    {
        // The base class goes first: a width set before it would be lost when the message box
        // fixes its own size.
        const bool result = Dialog::event(event);
        // The message box fixes its size again on each layout request.
        if (event->type() == QEvent::LayoutRequest)
            FitTitle();
        return result;
    }

private:
    // True when it had to be widened.
    bool FitTitle()
    {
        // Only ever widens. This also ends the cycle with event(): a layout request caused by the
        // resize below finds the width already met and changes nothing.
        const int width = TitleWidth(*this);
        if (this->width() >= width)
            return false;
        QLayout* layout = this->layout();
        // Wrapped text needs another height at another width, so the layout is asked again. The
        // minimum still holds: for a box that has fixed its size it is the present height, so
        // widening does not make the box lower.
        const int height = layout && layout->hasHeightForWidth()
                               ? qMax(layout->totalHeightForWidth(width), this->minimumHeight())
                               : this->height();
        // Equal limits mean a fixed width, to which a plain resize() would be clamped back, so the
        // fixed size itself is replaced. Other dialogs stay resizable by the user.
        if (this->minimumWidth() == this->maximumWidth())
            this->setFixedSize(width, height);
        else
            this->resize(width, height);
        return true;
    }
};
} // namespace

int QtPagePrompts::RunForPage(QDialog* dialog)
{
    // The dialog may be deleted along with its parent while the loop runs; the guarded pointer
    // then turns null and is checked before the result is read.
    QPointer<QDialog> open(dialog);
    m_open.append(open);
    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    // A dialog that is deleted without finishing never emits finished, and without this the loop
    // would go on waiting.
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    // The wait is in the loop here and not in the dialog's exec(), so the program's other windows
    // stay usable meanwhile.
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    m_open.removeAll(open);
    m_open.removeAll(nullptr);
    return open ? open->result() : int(QDialog::Rejected);
}

// Rejecting emits finished, so the answer callbacks run before this returns. Sign-in dialogs
// waiting in RunForPage are in the same list and are rejected too if they have this parent.
void QtPagePrompts::CancelScriptDialogs(QWidget* parent)
{
    for (const QPointer<QDialog>& dialog : std::as_const(m_open)) {
        if (dialog && dialog->parentWidget() == parent)
            dialog->reject();
    }
}

// Returns once the dialog is shown. Each kind of dialog supplies its own `read`, which turns the
// finished dialog into an answer, so that the code after the branches is the same for all kinds.
void QtPagePrompts::OpenScriptDialog(QWidget* parent, ScriptDialogKind kind, const QString& site,
                                     const QString& text, const QString& value, bool offerStop,
                                     std::function<void(const ScriptDialogAnswer&)> answer)
{
    // Has no parent yet; the dialog takes it over below, through its layout, setParent() or
    // setCheckBox().
    QCheckBox* stopBox = offerStop ? new QCheckBox(StopDialogsText()) : nullptr;
    QDialog* dialog = nullptr;
    std::function<ScriptDialogAnswer(int)> read;
    if (kind == ScriptDialogKind::Prompt) {
        auto* input = new TitledDialog<QInputDialog>(parent);
        input->setWindowTitle(site);
        input->setLabelText(ScriptDialogText(text));
        // The page's text is shown as it stands, never as markup.
        for (QLabel* label : input->findChildren<QLabel*>())
            label->setTextFormat(Qt::PlainText);
        input->setTextValue(value);
        input->setOkButtonText(QStringLiteral("OK"));
        input->setCancelButtonText(QStringLiteral("ｷｬﾝｾﾙ"));
        if (stopBox) {
            // Above the buttons, as in the message boxes.
            auto* layout = qobject_cast<QBoxLayout*>(input->layout());
            // The buttons are the last item of the layout. With a label, a line and the buttons,
            // count() is 3 and the check box goes in at 2. Without a box layout it still becomes a
            // child, so that it is deleted with the dialog.
            if (layout)
                layout->insertWidget(layout->count() - 1, stopBox);
            else
                stopBox->setParent(input);
        }
        // The text is taken only on OK, but the check box counts on Cancel as well: a user may
        // refuse the prompt and stop further ones together.
        read = [input, stopBox](int result) {
            ScriptDialogAnswer answer;
            answer.accepted = result == QDialog::Accepted;
            if (answer.accepted)
                answer.value = input->textValue();
            answer.stop = stopBox && stopBox->isChecked();
            return answer;
        };
        dialog = input;
    } else {
        const bool alert = kind == ScriptDialogKind::Alert;
        auto* box = new TitledDialog<QMessageBox>(
            alert ? QMessageBox::Information : QMessageBox::Question, site, ScriptDialogText(text),
            alert ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel, parent);
        box->setTextFormat(Qt::PlainText);
        if (!alert) {
            box->button(QMessageBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
            box->setDefaultButton(QMessageBox::Ok);
        }
        box->setCheckBox(stopBox);
        // The result code is not used. An alert counts as accepted however it ends, even by
        // CancelScriptDialogs. A confirm needs OK to have been clicked, and reject() clicks no
        // button, so a cancelled one reads as refused.
        read = [box, alert](int) {
            ScriptDialogAnswer answer;
            answer.accepted = alert || box->clickedButton() == box->button(QMessageBox::Ok);
            answer.stop = box->checkBox() && box->checkBox()->isChecked();
            return answer;
        };
        dialog = box;
    }
    // Answered once: by the user, by a cancel, or as cancelled when the
    // dialog goes with its window.
    auto pending =
        std::make_shared<std::function<void(const ScriptDialogAnswer&)>>(std::move(answer));
    // The answer is read while the dialog still exists, and deletion is deferred because this runs
    // inside the dialog's own signal. Emptying `pending` before the call keeps a second finished,
    // or the destruction that follows, from answering again.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, read, pending](int result) {
        const ScriptDialogAnswer given = read(result);
        dialog->deleteLater();
        if (auto call = std::exchange(*pending, nullptr))
            call(given);
    });
    // By now the dialog's own parts are gone and `read` would touch a dead object, so a default
    // answer is given instead.
    QObject::connect(dialog, &QObject::destroyed, [pending] {
        if (auto call = std::exchange(*pending, nullptr))
            call(ScriptDialogAnswer());
    });
    // A finished dialog is not taken out of the list at once; its entry turns null when it is
    // deleted and is dropped here when the next one opens.
    m_open.removeAll(nullptr);
    m_open.append(dialog);
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

ScriptDialogAnswer QtPagePrompts::RunScriptDialog(QWidget* parent, ScriptDialogKind kind,
                                                  const QString& site, const QString& text,
                                                  const QString& value, bool offerStop)
{
    std::optional<ScriptDialogAnswer> given;
    QEventLoop loop;
    OpenScriptDialog(parent, kind, site, text, value, offerStop,
                     [&given, &loop](const ScriptDialogAnswer& answer) {
                         given = answer;
                         loop.quit();
                     });
    // An answer that came while the dialog was being opened has already called quit(), which does
    // not stop a loop started later, so the wait is skipped.
    if (!given)
        loop.exec(QEventLoop::DialogExec);
    return *given;
}

// A null `stop` also means that the check box is not offered, here and in Confirm and Prompt.
void QtPagePrompts::Alert(QWidget* parent, const QString& site, const QString& text, bool* stop)
{
    const ScriptDialogAnswer answer =
        RunScriptDialog(parent, ScriptDialogKind::Alert, site, text, QString(), stop != nullptr);
    if (stop)
        *stop = answer.stop;
}

bool QtPagePrompts::Confirm(QWidget* parent, const QString& site, const QString& text, bool* stop)
{
    const ScriptDialogAnswer answer =
        RunScriptDialog(parent, ScriptDialogKind::Confirm, site, text, QString(), stop != nullptr);
    if (stop)
        *stop = answer.stop;
    return answer.accepted;
}

// `value` must not be null: it brings the default text in and takes the typed text out. On Cancel
// it keeps what it had.
bool QtPagePrompts::Prompt(QWidget* parent, const QString& site, const QString& text,
                           QString* value, bool* stop)
{
    const ScriptDialogAnswer answer =
        RunScriptDialog(parent, ScriptDialogKind::Prompt, site, text, *value, stop != nullptr);
    if (stop)
        *stop = answer.stop;
    if (!answer.accepted)
        return false;
    *value = answer.value;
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
    // Enter stops the page, while Escape or closing the box means waiting on.
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Any way of finishing other than Yes answers false. This connection is the only path to
    // `answer`, which lets WithdrawStopPage silence the box by cutting it.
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
            // Must come before close(), which finishes the box and would otherwise report the
            // withdrawn question as answered with "wait".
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
    // The dialog has two possible owners, this pointer and its Qt parent. It is deleted here on
    // every return unless the parent was quicker.
    std::unique_ptr<AuthDialog> owned(dialog);
    const QPointer<AuthDialog> alive(dialog);
    const int result = RunForPage(dialog);
    // The parent deleted the dialog during the wait, so the pointer is let go without a second
    // delete. `user` and `password` are written only after an accepted dialog.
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

void QtPagePrompts::AllowFeature(QWidget* parent, const QString& site, const QString& feature,
                                 std::function<void(bool)> answer)
{
    auto* box = new QMessageBox(QMessageBox::Question, site, PermissionQuestion(site, feature),
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setTextFormat(Qt::PlainText);
    box->button(QMessageBox::Yes)->setText(QStringLiteral("許可する(&A)"));
    box->button(QMessageBox::No)->setText(QStringLiteral("許可しない(&D)"));
    // Unlike the stop question, Enter and Escape both give the refusing answer, so a key pressed
    // by chance grants nothing.
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    QObject::connect(box, &QDialog::finished, box, [box, answer = std::move(answer)] {
        answer(box->clickedButton() == box->button(QMessageBox::Yes));
    });
    m_featureQuestions.removeAll(nullptr);
    m_featureQuestions.append(box);
    box->show();
    box->raise();
    box->activateWindow();
}

void QtPagePrompts::WithdrawFeature(QWidget* parent)
{
    for (const QPointer<QDialog>& box : std::as_const(m_featureQuestions)) {
        if (box && box->parentWidget() == parent) {
            // As in WithdrawStopPage, cut before closing: otherwise the page would get a refusal
            // that the user never gave.
            QObject::disconnect(box, &QDialog::finished, nullptr, nullptr);
            box->close();
        }
    }
    m_featureQuestions.removeAll(nullptr);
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
    // Escape and the title bar's close button count as staying, so only OK returns true.
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

PagePrompts::SavePasswordAnswer QtPagePrompts::SavePassword(QWidget* parent, const QString& site,
                                                            const QString& user)
{
    QMessageBox box(QMessageBox::Question, site,
                    QStringLiteral("このサイトのパスワードを保存しますか?"), QMessageBox::NoButton,
                    parent);
    box.setTextFormat(Qt::PlainText);
    if (!user.isEmpty())
        box.setInformativeText(QStringLiteral("ユーザー名: %1").arg(user));
    // These buttons have texts of their own and no standard button value, so the choice is found
    // by comparing clickedButton() with the pointers kept here.
    QPushButton* save = box.addButton(QStringLiteral("保存する(&S)"), QMessageBox::AcceptRole);
    QPushButton* notNow =
        box.addButton(QStringLiteral("今回は保存しない(&N)"), QMessageBox::RejectRole);
    QPushButton* never =
        box.addButton(QStringLiteral("このサイトでは保存しない(&V)"), QMessageBox::DestructiveRole);
    box.setDefaultButton(save);
    box.setEscapeButton(notNow);
    box.exec();
    if (box.clickedButton() == save)
        return SavePasswordAnswer::Save;
    if (box.clickedButton() == never)
        return SavePasswordAnswer::NeverForSite;
    // Reached by the "not now" button and also by Escape or closing the box, for which it is the
    // escape button.
    return SavePasswordAnswer::NotNow;
}
