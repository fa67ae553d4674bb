/*
 * Turns typing, keys and button clicks into find requests and shows the counts that come back.
 * Every request passes through RequestFind, which emits FindRequested; the answer arrives later
 * through ShowResult, so the bar holds no search state beyond its text, the case box and m_ended.
 * That flag separates a running search from a closed one: RequestFind clears it, Close sets it.
 * The layout switches between one and two rows by moving the case box alone, and m_twoRows must
 * agree with where that box is.
 */
#include "app/browser/findbar.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The widest result the bar shows without cutting it.
const char* const kWidestResults[] = {"見つかりません", "9999 / 9999 件"};
// Room the text box keeps in one row, in average characters.
constexpr int kBoxChars = 14;
} // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("findBar"));
    setAccessibleName(QStringLiteral("ページ内検索"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    // The window sizes the bar; FitTo rearranges it for that width.
    rows->setSizeConstraint(QLayout::SetNoConstraint);
    m_firstRow = new QHBoxLayout;
    m_firstRow->setSpacing(4);
    m_secondRow = new QHBoxLayout;
    m_secondRow->setSpacing(4);
    rows->addLayout(m_firstRow);
    rows->addLayout(m_secondRow);

    m_label = new QLabel(QStringLiteral("検索(&I):"), this);
    m_label->setObjectName(QStringLiteral("findLabel"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("findText"));
    m_text->setAccessibleName(QStringLiteral("検索する文字列"));
    m_label->setBuddy(m_text);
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

    // Only the text box gives way; every text shows whole, on a second row
    // when one is too narrow for them.
    m_text->setMinimumWidth(fontMetrics().averageCharWidth() * 6);
    // The wider of the two sample texts is reserved from the start, so a result that changes from
    // a count to the not-found text does not shift the widgets beside it.
    int resultWidth = 0;
    for (const char* text : kWidestResults)
        resultWidth =
            qMax(resultWidth, m_result->fontMetrics().horizontalAdvance(QString::fromUtf8(text)));
    m_result->setMinimumWidth(resultWidth + 2 * m_result->margin());

    m_firstRow->addWidget(m_label);
    m_firstRow->addWidget(m_text, 1);
    m_firstRow->addWidget(m_previous);
    m_firstRow->addWidget(m_next);
    m_firstRow->addWidget(m_case);
    m_firstRow->addWidget(m_result);
    m_firstRow->addWidget(m_close);

    // textEdited reports only the user's own changes, so each keystroke searches forward, and
    // Enter on an unchanged text asks again.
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
    // The shortcut works only once the action belongs to a widget; its context then limits it to
    // focus inside the bar.
    addAction(escape);
    // Hidden explicitly, so that showing the parent window does not bring the bar up; only Open
    // does.
    hide();
}

int FindBar::OneRowWidth() const
{
    const int spacing = m_firstRow->spacing();
    const QMargins margins = layout()->contentsMargins();
    // Seven widgets in a row leave six gaps: with margins of 4 on both sides and a spacing of 4, 8
    // + 24 = 32 pixels go before any widget is counted.
    int width = margins.left() + margins.right() + 6 * spacing;
    width += fontMetrics().averageCharWidth() * kBoxChars;
    const QList<const QWidget*> parts{m_label, m_previous, m_next, m_case, m_close};
    for (const QWidget* part : parts)
        width += part->sizeHint().width();
    return width + m_result->minimumWidth();
}

QSize FindBar::minimumSizeHint() const
{
    // The narrowest layout: the case box on a row of its own.
    const QMargins margins = layout()->contentsMargins();
    const int spacing = m_firstRow->spacing();
    // Without the case box six widgets remain, hence five gaps.
    int first = m_text->minimumWidth() + m_result->minimumWidth() + 5 * spacing;
    const QList<const QWidget*> parts{m_label, m_previous, m_next, m_close};
    for (const QWidget* part : parts)
        first += part->sizeHint().width();
    const int width = qMax(first, m_case->sizeHint().width()) + margins.left() + margins.right();
    return QSize(width, QWidget::minimumSizeHint().height());
}

void FindBar::FitTo(int width)
{
    const bool twoRows = width < OneRowWidth();
    // Resizing calls this again and again; the layout is touched only when the arrangement
    // changes. A width exactly equal to OneRowWidth still counts as one row.
    if (twoRows == m_twoRows)
        return;
    m_twoRows = twoRows;
    // The box is in one of the two rows, and removing it from the other does nothing, so both
    // directions share these lines.
    m_firstRow->removeWidget(m_case);
    m_secondRow->removeWidget(m_case);
    if (twoRows) {
        m_secondRow->addWidget(m_case);
        m_secondRow->addStretch(1);
    } else {
        // Before the result and the close button, which stay last.
        if (QLayoutItem* stretch = m_secondRow->takeAt(0))
            delete stretch;
        // With the case box out, the result label sits at index 4, after the label, text box and
        // two buttons; inserting there restores the constructor's order.
        m_firstRow->insertWidget(m_firstRow->indexOf(m_result), m_case);
    }
    // The window reads sizeHint right after FitTo to place the bar, so the new row count must be
    // in the layout by then.
    layout()->activate();
}

void FindBar::resizeEvent(QResizeEvent* event)
{
    FitTo(width());
    QWidget::resizeEvent(event);
}

void FindBar::Open()
{
    // Must be read before show(), which ends the hidden state. A bar already open only gets its
    // text selected again, without a new search.
    const bool again = isHidden() && !m_text->text().isEmpty();
    show();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
    // The term kept from before, with its count as it is now.
    if (again)
        RequestFind(false);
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
    // An answer can arrive after Close; it would put back the text and colour that Close has just
    // cleared.
    if (m_ended)
        return;
    const bool missing = count == 0 && !m_text->text().isEmpty();
    // An empty box shows neither a count nor a failure, even though its count is 0. Otherwise
    // match 3 of 12 reads "3 / 12 件".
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
    // Comes first, because ShowResult returns early while the flag is set.
    m_ended = false;
    if (m_text->text().isEmpty())
        ShowResult(0, 0);
    // An empty text is sent as well, so the listener learns that the term is gone.
    emit FindRequested(m_text->text(), backward, m_case->isChecked());
}

// The text itself stays in the box for the next Open. Hiding comes before the signal because the
// window lays itself out in answer to it and gives the page the full height only when the bar is
// no longer visible.
void FindBar::Close()
{
    // The end of the search answers too; it is no result to show.
    m_ended = true;
    m_result->clear();
    m_result->setAccessibleName(QString());
    m_text->setStyleSheet(QString());
    hide();
    emit Closed();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ShiftModifier)) {
            RequestFind(true);
            // Swallowed here, since the text box would otherwise emit returnPressed and search
            // forward straight after the backward search. Enter without Shift passes on and takes
            // that route.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
