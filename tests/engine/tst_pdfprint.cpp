/*
 * Prints generated PDFs with PdfPrint::Draw to a QPrinter that writes a PDF file, then opens that
 * file to see what reached the paper. Refusals are judged by the returned Result and by the
 * absence of the file. Page range, layout and file name are set on the printer before Draw is
 * called. All tests write into one temporary folder, so file names keep their output apart.
 */
#include "engine/pdfprint.h"
#include "support/core/warnings.h"
#include "support/engine/pdfpages.h"

#include <QPageRanges>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(PdfPrint::Result)

class tst_PdfPrint : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void printsThePagesOfTheRange_data();
    void printsThePagesOfTheRange();
    void pageOfAnotherShapeKeepsItsShape();
    void refusesWhatItCannotPrint_data();
    void refusesWhatItCannotPrint();

private:
    QTemporaryDir m_dir;
};

void tst_PdfPrint::printsThePagesOfTheRange_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QList<int>>("bands");
    // An empty range leaves the printer without page ranges, which means the whole document.
    QTest::newRow("all") << "" << QList<int>{1, 2, 3};
    QTest::newRow("one") << "2" << QList<int>{2};
    QTest::newRow("first and last") << "1,3" << QList<int>{1, 3};
    // Only the overlap with the 3 pages is printed. "4-5" in the refusal table has no overlap and
    // gives NoPages instead.
    QTest::newRow("beyond the end") << "2-9" << QList<int>{2, 3};
}

// Each page of the document in turn, the one it was, on a page of its own.
void tst_PdfPrint::printsThePagesOfTheRange()
{
    QFETCH(QString, range);
    QFETCH(QList<int>, bands);
    // Named after the row, so no row can pass on the output of an earlier one.
    const QString path = m_dir.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageRanges(QPageRanges::fromString(range));
    QCOMPARE(PdfPrint::Draw(BandedPdf(3), printer), PdfPrint::Result::Printed);
    // The 3 is the page count of the source, also for rows that print fewer pages.
    QCOMPARE(DarkBands(path, 3), bands);
}

// A landscape page on portrait paper is made smaller, not stretched.
void tst_PdfPrint::pageOfAnotherShapeKeepsItsShape()
{
    const QString path = m_dir.filePath(QStringLiteral("landscape.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Leaves 190 x 277 mm inside the margins. A 297 x 210 mm page fitted to that width comes out
    // about 134 mm high.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QCOMPARE(PdfPrint::Draw(BandedPdf(1, QPageSize::A4, QPageLayout::Landscape), printer),
             PdfPrint::Result::Printed);
    QPdfDocument printed;
    QCOMPARE(printed.load(path), QPdfDocument::Error::None);
    QCOMPARE(printed.pageCount(), 1);
    // A4 at 2 pixels per millimetre: 210 x 297 mm gives 420 x 594.
    const QImage page = PrintedOnPaper(printed, 0, QSize(420, 594));
    QRect dark;
    // Grows a rectangle around each pixel darker than mid-grey, reading one byte per pixel. With
    // no dark pixel it stays null, and its width of 0 fails the first check below.
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (page.constScanLine(y)[x] < 128)
                dark |= QRect(x, y, 1, 1);
        }
    }
    // The whole width within the margins (190 of 210 mm: 380 of 420 px, give
    // or take the edges' antialiasing), in the landscape page's proportions.
    QVERIFY2(qAbs(dark.width() - 380) <= 6, qPrintable(QString::number(dark.width())));
    // About 380 x 269 pixels gives 1.41. Stretched over the whole 190 x 277 mm it would be 0.69.
    QVERIFY2(qAbs(dark.width() / double(dark.height()) - 297.0 / 210.0) < 0.03,
             qPrintable(QStringLiteral("%1 x %2").arg(dark.width()).arg(dark.height())));
}

void tst_PdfPrint::refusesWhatItCannotPrint_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<PdfPrint::Result>("result");
    using R = PdfPrint::Result;
    const QByteArray whole = BandedPdf(3);
    QTest::newRow("nothing") << QByteArray() << ""
                             << "" << R::Unreadable;
    QTest::newRow("no PDF") << QByteArray("<html><body>not found</body></html>") << ""
                            << "" << R::Unreadable;
    // Begins like a PDF but lacks its end, so the first bytes alone do not give it away.
    QTest::newRow("cut off") << whole.left(whole.size() / 3) << ""
                             << "" << R::Unreadable;
    QTest::newRow("range past the last page") << whole << "4-5"
                                              << "" << R::NoPages;
    QTest::newRow("file in a missing folder") << whole << ""
                                              << "missing" << R::PrinterFailed;
}

// Each says why, and no file is left behind to be taken for a print.
void tst_PdfPrint::refusesWhatItCannotPrint()
{
    QFETCH(QByteArray, pdf);
    QFETCH(QString, range);
    QFETCH(QString, folder);
    QFETCH(PdfPrint::Result, result);
    // An empty folder name yields the temporary folder itself. "missing" is never created, so the
    // printer cannot open its file there.
    const QString path = QDir(m_dir.filePath(folder)).filePath(QStringLiteral("refused.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageRanges(QPageRanges::fromString(range));
    // Expected for this result only: an announced message that does not arrive fails the test as
    // well.
    if (result == PdfPrint::Result::PrinterFailed)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QPainter::begin.*"));
    QCOMPARE(PdfPrint::Draw(pdf, printer), result);
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(tst_PdfPrint)
#include "tst_pdfprint.moc"
