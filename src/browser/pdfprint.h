#pragma once

#include <QByteArray>

class QPrinter;

// Prints a PDF document itself, page by page, where the engine prints only
// the page its viewer sits in (which leaves the document out).
namespace PdfPrint {

// Draws the pages of `pdf` within the printer's page range on `printer`,
// each fitted to the printable area and centred on it. False when `pdf` is
// no document QtPdf can read, the range holds none of its pages, or the
// printer cannot be drawn on.
bool Draw(const QByteArray& pdf, QPrinter& printer);

} // namespace PdfPrint
