#include "support/engine/pdfpages.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

QByteArray BandedPdf(int count, QPageSize::PageSizeId size, QPageLayout::Orientation orientation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(size), orientation, QMarginsF()));
    QPainter painter(&writer);
    for (int page = 0; page < count; ++page) {
        if (page > 0)
            writer.newPage();
        const QRect area = painter.viewport();
        const int band = area.height() / count;
        painter.fillRect(QRect(0, page * band, area.width(), band), Qt::black);
    }
    painter.end();
    return bytes;
}

QImage PrintedOnPaper(QPdfDocument& printed, int page, const QSize& size)
{
    // QtPdf leaves transparent what the page does not draw.
    QImage paper(size, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(QPoint(), printed.render(page, size));
    painter.end();
    return paper.convertToFormat(QImage::Format_Grayscale8);
}

QList<int> DarkBands(const QString& path, int rows)
{
    QPdfDocument printed;
    if (printed.load(path) != QPdfDocument::Error::None)
        return {-1};
    QList<int> bands;
    for (int page = 0; page < printed.pageCount(); ++page) {
        const QImage gray = PrintedOnPaper(printed, page, QSize(200, 283));
        QList<double> dark(rows, 0.0);
        for (int y = 0; y < gray.height(); ++y) {
            const uchar* line = gray.constScanLine(y);
            int count = 0;
            for (int x = 0; x < gray.width(); ++x)
                count += line[x] < 128;
            dark[qMin(rows - 1, y * rows / gray.height())] += double(count) / gray.width();
        }
        QList<int> darkRows;
        for (int row = 0; row < rows; ++row) {
            if (dark.at(row) / (double(gray.height()) / rows) > 0.5)
                darkRows.append(row + 1);
        }
        bands.append(darkRows.size() == 1 ? darkRows.first() : 0);
    }
    return bands;
}
