/*
 * Reads a drop's QMimeData in two ways, as a list of addresses or as one text, and picks the
 * action to answer the drop with; null or empty data gives an empty result.
 */
#include "core/browser/droppedaddresses.h"

#include "core/browser/addressrules.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

QStringList DroppedAddresses(const QMimeData* data)
{
    QStringList addresses;
    if (!data || !data->hasUrls())
        return addresses;
    for (const QUrl& url : data->urls()) {
        // An address without a scheme is relative, and there is nothing here to resolve it
        // against.
        if (!url.isValid() || url.scheme().isEmpty() ||
            url.scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) == 0)
            continue;
        addresses.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
    }
    return addresses;
}

QString DroppedAddressText(const QMimeData* data)
{
    if (!data)
        return {};
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        // Only the first address counts; when it is invalid, the plain text below is used instead.
        if (!urls.isEmpty() && urls.first().isValid())
            return AddressRules::WithoutScript(
                urls.first().isLocalFile() ? urls.first().toLocalFile() : urls.first().toString());
    }
    if (!data->hasText())
        return {};
    // Static, so that the expression is built once.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    return AddressRules::WithoutScript(data->text().remove(lineBreaks));
}

Qt::DropAction CopyOrLinkAction(Qt::DropActions offered)
{
    if (offered & Qt::CopyAction)
        return Qt::CopyAction;
    if (offered & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}
