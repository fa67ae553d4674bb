#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

class QPdfDocument;

// PDF documents whose pages say which they are, and a reader of printed
// ones, for the tests of printing a PDF.

// `count` pages of `size`; page n (from 1) is white with a black band across
// the n-th of `count` equal rows.
QByteArray BandedPdf(int count, QPageSize::PageSizeId size = QPageSize::A4,
                     QPageLayout::Orientation orientation = QPageLayout::Portrait);

// Page `page` of a printed document as it looks on white paper, in gray.
QImage PrintedOnPaper(QPdfDocument& printed, int page, const QSize& size);

// For each page of the PDF file at `path`, the one row (from 1) of `rows`
// that is dark, 0 when none or several are; {-1} when the file is no PDF.
QList<int> DarkBands(const QString& path, int rows);
