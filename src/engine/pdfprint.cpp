#include "engine/pdfprint.h"

#include <QBuffer>
#include <QImage>
#include <QPageRanges>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

namespace {

// Finer than any print needs: a page of a 1200 dpi printer as one picture
// would take half a gigabyte.
constexpr int kMaxDotsPerInch = 300;

// `page` (in points) scaled to fit into `area`, keeping its proportions.
QRectF Fitted(const QSizeF& page, const QRectF& area)
{
    QSizeF size = page;
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(area.center());
    return target;
}

} // namespace

PdfPrint::Result PdfPrint::Draw(const QByteArray& pdf, QPrinter& printer)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return Result::Unreadable;
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0)
        return Result::Unreadable;
    const QPageRanges ranges = printer.pageRanges();
    QList<int> pages;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (ranges.isEmpty() || ranges.contains(page + 1))
            pages.append(page);
    }
    if (pages.isEmpty())
        return Result::NoPages;

    QPainter painter;
    if (!painter.begin(&printer))
        return Result::PrinterFailed;
    // The painter's origin is the printable area's corner.
    const QRectF area(QPointF(), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const qreal scale = qMin(1.0, qreal(kMaxDotsPerInch) / printer.resolution());
    bool drawn = true;
    bool rendered = true;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            drawn = false;
            break;
        }
        const QRectF target = Fitted(document.pagePointSize(pages.at(i)), area);
        const QImage image =
            document.render(pages.at(i), (target.size() * scale).toSize().expandedTo({1, 1}));
        if (image.isNull()) {
            rendered = false;
            break;
        }
        // The rendered page is transparent where the document draws nothing.
        painter.fillRect(target, Qt::white);
        painter.drawImage(target, image);
    }
    const bool ended = painter.end();
    if (!rendered)
        return Result::Unreadable;
    return ended && drawn && printer.printerState() != QPrinter::Error ? Result::Printed
                                                                       : Result::PrinterFailed;
}
