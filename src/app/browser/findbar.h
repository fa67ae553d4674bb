#pragma once

#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

// The find bar at the foot of a document window: a text box, previous and
// next, case sensitivity and the number of matches. It asks; the window's
// web view looks.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(QWidget* parent = nullptr);

    // Shows the bar with the focus in its text box, the text selected; a
    // text kept from before is looked for again.
    void Open();
    // Lays the bar out for `width`: one row where everything fits whole,
    // otherwise the case box on a second row.
    void FitTo(int width);
    QSize minimumSizeHint() const override;
    QString text() const;
    bool caseSensitive() const;
    // "n / m 件", or 見つかりません with the box coloured.
    void ShowResult(int active, int count);
    QString resultText() const;

    QLineEdit* textBox() const { return m_text; }

signals:
    void FindRequested(const QString& text, bool backward, bool caseSensitive);
    // The bar was closed; the search ends.
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RequestFind(bool backward);
    void Close();
    // The width one row needs for every text to show whole.
    int OneRowWidth() const;

    QHBoxLayout* m_firstRow = nullptr;
    QHBoxLayout* m_secondRow = nullptr;
    QLabel* m_label = nullptr;
    bool m_twoRows = false;
    // Closed: the answer to the search's end is no result to show.
    bool m_ended = false;

    QLineEdit* m_text = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QCheckBox* m_case = nullptr;
    QLabel* m_result = nullptr;
    QToolButton* m_close = nullptr;
};
