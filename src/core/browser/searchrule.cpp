#include "core/browser/searchrule.h"

#include <QRegularExpression>

namespace SearchRule {

bool IsSearch(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Paths, from the root or the home folder.
    if (trimmed.startsWith(u'/') || trimmed.startsWith(QLatin1String("~/")))
        return false;
    static const QRegularExpression withScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (withScheme.match(trimmed).hasMatch())
        return false;
    // Schemes written without "//".
    static const QRegularExpression bareScheme(
        QStringLiteral("^(about|data|file|javascript|mailto|view-source):"),
        QRegularExpression::CaseInsensitiveOption);
    if (bareScheme.match(trimmed).hasMatch())
        return false;
    if (trimmed.contains(QRegularExpression(QStringLiteral("\\s"))))
        return true;
    // host:port, with a path or not: "localhost:8000", "intranet:8080/a".
    static const QRegularExpression withPort(QStringLiteral("^[^/:?#]+:[0-9]{1,5}([/?#].*)?$"));
    if (withPort.match(trimmed).hasMatch())
        return false;
    // The host part: before any path, query or fragment.
    static const QRegularExpression hostEnd(QStringLiteral("[/?#]"));
    const QString host = trimmed.section(hostEnd, 0, 0);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host.startsWith(u'['))
        return false;
    // A dot inside the host, not at its end: "example.org", "192.168.0.1".
    const qsizetype dot = host.indexOf(u'.');
    return dot <= 0 || dot == host.size() - 1;
}

} // namespace SearchRule
