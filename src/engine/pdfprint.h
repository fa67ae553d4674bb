#pragma once

#include <QByteArray>

class QPrinter;

// Prints a PDF document itself, page by page, where the engine prints only
// the page its viewer sits in (which leaves the document out).
namespace PdfPrint {

enum class Result
{
    Printed,
    // No document QtPdf can read: broken, cut off, or locked by a password.
    Unreadable,
    // The printer's page range holds none of its pages.
    NoPages,
    // The printer, or the file it writes, failed.
    PrinterFailed
};

// Draws the pages of `pdf` within the printer's page range on `printer`,
// each fitted to the printable area and centred on it.
Result Draw(const QByteArray& pdf, QPrinter& printer);

} // namespace PdfPrint
