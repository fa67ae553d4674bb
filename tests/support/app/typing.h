#pragma once

class QString;
class QWidget;

// Types `text` into `widget` as a user would: ASCII by key presses, other
// characters as an input method commits them (QTest has no keys for them).
void TypeText(QWidget* widget, const QString& text);
