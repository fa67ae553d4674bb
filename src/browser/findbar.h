#pragma once

#include <QWidget>

class QCheckBox;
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

    // Shows the bar with the focus in its text box, the text selected.
    void Open();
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

private:
    void RequestFind(bool backward);
    void Close();

    QLineEdit* m_text = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QCheckBox* m_case = nullptr;
    QLabel* m_result = nullptr;
    QToolButton* m_close = nullptr;
};
