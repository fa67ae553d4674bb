/*
 * Builds a row of search controls and turns what the user does there into search requests, without
 * searching itself. Typing, Enter, the two buttons and the case box all go through RequestFind,
 * which emits FindRequested with the text, direction and case setting. The frmBrowser that owns
 * the bar passes this to its web view and hands the match numbers back through ShowResult. Closing
 * hides the bar and emits Closed, on which the owner ends the search and gives the page its room
 * and focus back.
 */
#include "browser/findbar.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

FindBar::FindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("findBar"));
    setAccessibleName(QStringLiteral("ページ内検索"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);

    auto* label = new QLabel(QStringLiteral("検索(&I):"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("findText"));
    m_text->setAccessibleName(QStringLiteral("検索する文字列"));
    label->setBuddy(m_text);
    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_previous->setText(QStringLiteral("前へ"));
    m_previous->setToolTip(QStringLiteral("前を検索 (Shift+F3)"));
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("findNext"));
    m_next->setText(QStringLiteral("次へ"));
    m_next->setToolTip(QStringLiteral("次を検索 (F3)"));
    m_case = new QCheckBox(QStringLiteral("大文字と小文字を区別(&C)"), this);
    m_case->setObjectName(QStringLiteral("findCase"));
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("findResult"));
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("findClose"));
    m_close->setText(QStringLiteral("閉じる"));
    m_close->setToolTip(QStringLiteral("検索バーを閉じる (Esc)"));

    // In a narrow window the text box, the check box and the result give way;
    // the buttons keep their size.
    const int few = fontMetrics().averageCharWidth() * 6;
    m_text->setMinimumWidth(few);
    m_case->setMinimumWidth(few);
    // The label may be cut at the minimum width, so the tooltip repeats it without the mnemonic;
    // text() returns a copy, so the box keeps its own.
    m_case->setToolTip(m_case->text().remove(QLatin1String("(&C)")));
    m_result->setMinimumWidth(few);

    layout->addWidget(label);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_case);
    layout->addWidget(m_result);
    layout->addWidget(m_close);

    // textEdited comes from the user's edits, not from setText, so the search follows each change
    // as it is typed.
    connect(m_text, &QLineEdit::textEdited, this, [this] { RequestFind(false); });
    connect(m_text, &QLineEdit::returnPressed, this, [this] { RequestFind(false); });
    connect(m_previous, &QToolButton::clicked, this, [this] { RequestFind(true); });
    connect(m_next, &QToolButton::clicked, this, [this] { RequestFind(false); });
    connect(m_case, &QCheckBox::toggled, this, [this] { RequestFind(false); });
    connect(m_close, &QToolButton::clicked, this, &FindBar::Close);
    m_text->installEventFilter(this);
    // Esc anywhere in the bar; the page keeps its own Esc.
    auto* escape = new QAction(this);
    escape->setShortcut(Qt::Key_Escape);
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QAction::triggered, this, &FindBar::Close);
    addAction(escape);
    hide();
}

void FindBar::Open()
{
    // The owner lays the bar out after this call, and only if it is visible.
    show();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
}

QString FindBar::text() const
{
    return m_text->text();
}

bool FindBar::caseSensitive() const
{
    return m_case->isChecked();
}

QString FindBar::resultText() const
{
    return m_result->text();
}

void FindBar::ShowResult(int active, int count)
{
    // With "abc" in the box, (2, 5) gives "2 / 5 件" and (0, 0) the not-found text; with an empty
    // box the label is cleared whatever the numbers.
    const bool missing = count == 0 && !m_text->text().isEmpty();
    if (m_text->text().isEmpty())
        m_result->clear();
    else if (missing)
        m_result->setText(QStringLiteral("見つかりません"));
    else
        m_result->setText(QStringLiteral("%1 / %2 件").arg(active).arg(count));
    // A text that is not in the page turns the box red, as browsers do.
    m_text->setStyleSheet(missing ? QStringLiteral("QLineEdit { background: #ffd0d0; }")
                                  : QString());
    m_result->setAccessibleName(m_result->text());
}

void FindBar::RequestFind(bool backward)
{
    // An empty box clears the old result at once, and the request still goes out so that the view
    // learns the text is gone.
    if (m_text->text().isEmpty())
        ShowResult(0, 0);
    emit FindRequested(m_text->text(), backward, m_case->isChecked());
}

void FindBar::Close()
{
    // Hidden before the signal: the owner's layout checks isVisible() and would otherwise still
    // reserve the bar's height.
    hide();
    emit Closed();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ShiftModifier)) {
            // Consumed here, as the line edit would also emit returnPressed for Shift+Enter and
            // search forward again.
            RequestFind(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
