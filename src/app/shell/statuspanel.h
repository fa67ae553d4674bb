#pragma once

#include <QFrame>
#include <QPixmap>

class QLabel;

// One panel of the frame's status bar: a picture and a text side by side,
// at a designed width that the bar may shrink down to a minimum.
class StatusPanel : public QFrame
{
    Q_OBJECT

public:
    StatusPanel(int number, int widthTwips, int minimumWidthTwips, QWidget* parent = nullptr);

    QString Text() const { return m_textValue; }
    void SetText(const QString& text);
    QPixmap Picture() const { return m_pictureValue; }
    void SetPicture(const QPixmap& picture);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateAccessibleName();
    // Shows the text, shortened in its middle when it does not fit, and the
    // whole of a shortened text as the panel's tooltip.
    void ShowText();

    int m_number = 0;
    int m_width = 0;
    int m_minimumWidth = 0;
    QLabel* m_picture = nullptr;
    QLabel* m_text = nullptr;
    QString m_textValue;
    QPixmap m_pictureValue;
};
