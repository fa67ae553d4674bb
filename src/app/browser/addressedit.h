#pragma once

#include <QClipboard>
#include <QLineEdit>

// The text box of the address box (and of the start page option). It holds
// text up to the engine's address limit and never cuts what is pasted: a
// paste that would not fit is refused whole. Pasted text loses a leading
// "javascript:" unless told to keep it.
class AddressEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit AddressEdit(QWidget* parent = nullptr);

    // Whether a leading "javascript:" is dropped from pasted text.
    void setDropsScript(bool drops) { m_dropsScript = drops; }

    // Pastes from the clipboard or the selection, as Ctrl+V and a middle
    // click do here.
    void PasteFrom(QClipboard::Mode mode = QClipboard::Clipboard);

signals:
    // A paste was refused: with it the text would be longer than an address
    // can be.
    void pasteRefused(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool m_dropsScript = true;
};
