#pragma once

#include <QList>
#include <QString>

// The code points of `text`, with an unpaired surrogate kept as itself, so
// that the readers of outside names can see and replace it (QString::toUcs4
// would turn it into U+FFFD).
inline QList<char32_t> CodePoints(const QString& text)
{
    QList<char32_t> points;
    points.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            points.append(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            points.append(c.unicode());
        }
    }
    return points;
}
