// A PDF the document window shows in the engine's viewer, printed and saved
// as the document it is.
#include "app/browser/frmbrowser.h"
#include "app/browser/pagecommands.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "engine/downloadmanager.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"
#include "support/engine/pdfpages.h"

#include <memory>
#include <QAction>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSignalSpy>
#include <QtTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineView>

namespace {
constexpr int kTimeout = kEngineTimeout;
} // namespace

class tst_EnginePdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printedWithItsOwnPages_data();
    void printedWithItsOwnPages();
    void previewShowsItsPages();
    void printThatCannotFetchAgainSaysWhy();
    void savedAsTheFileItIs();

private:
    // A document window showing the PDF at `address` in the viewer; nullptr
    // when it does not come.
    frmBrowser* OpenPdf(const QString& address);
    QWebEngineView* ViewOf(frmBrowser* form) const;

    QTemporaryDir m_files;
    HttpServer m_server;
    QByteArray m_pdf;
    int m_onceServed = 0;
    QStringList m_status;
    std::unique_ptr<EngineProfile> m_engine;
    std::unique_ptr<FrameFixture> m_fixture;
    std::unique_ptr<DownloadManager> m_downloads;
};

void tst_EnginePdf::initTestCase()
{
    QVERIFY(m_files.isValid());
    m_pdf = BandedPdf(2);
    QFile file(m_files.filePath(QStringLiteral("local.pdf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(m_pdf);
    file.close();
    // No file name from the server: the address names the download.
    m_server.Route("/papers/report.pdf", [this](const HttpServer::Request&) {
        HttpServer::Response r;
        r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/pdf")));
        r.body = m_pdf;
        return r;
    });
    // Served once, kept by no cache.
    m_server.Route("/once.pdf", [this](const HttpServer::Request&) {
        HttpServer::Response r;
        if (m_onceServed++ > 0) {
            r.status = 404;
            return r;
        }
        r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/pdf")));
        r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
        r.body = m_pdf;
        return r;
    });
    QVERIFY(m_server.Start());
    m_engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/pdf"));
}

void tst_EnginePdf::init()
{
    FailOnUnexpectedWarnings();
    m_status.clear();
    m_fixture = std::make_unique<FrameFixture>(
        [this](QObject* owner) { return new EngineWebView(*m_engine, owner); });
    m_fixture->module().StartPage = QStringLiteral("about:blank");
    m_fixture->frame().resize(1024, 768);
    m_downloads =
        std::make_unique<DownloadManager>(m_fixture->saves, m_fixture->messages,
                                          [this](const QString& text) { m_status.append(text); });
    m_engine->setDownloadManager(m_downloads.get());
    m_fixture->frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
}

void tst_EnginePdf::cleanup()
{
    m_fixture.reset();
    m_engine->setDownloadManager(nullptr);
    m_downloads.reset();
}

QWebEngineView* tst_EnginePdf::ViewOf(frmBrowser* form) const
{
    return static_cast<EngineWebView*>(form->brwWebBrowser)->view();
}

frmBrowser* tst_EnginePdf::OpenPdf(const QString& address)
{
    frmBrowser* form = m_fixture->Open(address);
    const bool shown = QTest::qWaitFor(
        [&] {
            return ViewOf(form) && !form->brwWebBrowser->Busy() &&
                   EvaluateJs(ViewOf(form)->page(), QStringLiteral("document.contentType"))
                           .toString() == QLatin1String("application/pdf");
        },
        kTimeout);
    return shown ? form : nullptr;
}

void tst_EnginePdf::printedWithItsOwnPages_data()
{
    QTest::addColumn<bool>("local");
    QTest::newRow("from the server") << false;
    QTest::newRow("from a file") << true;
}

// What the print dialog's "print to file" does: no printer needed. The
// engine alone would print the viewer's page without the document.
void tst_EnginePdf::printedWithItsOwnPages()
{
    QFETCH(bool, local);
    frmBrowser* form = OpenPdf(
        local ? QUrl::fromLocalFile(m_files.filePath(QStringLiteral("local.pdf"))).toString()
              : m_server.url(QStringLiteral("/papers/report.pdf")).toString());
    const QString printed = m_files.filePath(QStringLiteral("printed.pdf"));
    QFile::remove(printed);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    QVERIFY(form->brwWebBrowser->Print(printer));
    QCOMPARE(DarkBands(printed, 2), QList<int>({1, 2}));
}

// Ctrl+P with the focus in the viewer: the preview holds the document's pages.
void tst_EnginePdf::previewShowsItsPages()
{
    frmBrowser* form = OpenPdf(m_server.url(QStringLiteral("/papers/report.pdf")).toString());
    QVERIFY(form);
    m_fixture->frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
    form->brwWebBrowser->widget()->setFocus();
    int pages = -1;
    QTimer watch;
    watch.setInterval(50);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible())
            return;
        watch.stop();
        pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
        preview->reject();
    });
    watch.start();
    QTest::keyClick(m_fixture->frame().windowHandle(), Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!watch.isActive(), kTimeout);
    QCOMPARE(pages, 2);
}

// A PDF that cannot be had again prints nothing and says why, rather than
// blaming the printer.
void tst_EnginePdf::printThatCannotFetchAgainSaysWhy()
{
    frmBrowser* form = OpenPdf(m_server.url(QStringLiteral("/once.pdf")).toString());
    QVERIFY(form);
    const QString printed = m_files.filePath(QStringLiteral("once-printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    QVERIFY(!form->brwWebBrowser->Print(printer));
    QVERIFY2(form->brwWebBrowser->PrintProblem().startsWith(
                 QStringLiteral("表示中の PDF を読み込めませんでした")),
             qPrintable(form->brwWebBrowser->PrintProblem()));
    QVERIFY(!QFile::exists(printed));
    QCOMPARE(m_onceServed, 2);
}

// 「PDFとして保存」 on a PDF saves the file itself as a download: named from
// its address, into the download folder, its bytes unchanged; the page is
// not printed into a new PDF through a save dialog.
void tst_EnginePdf::savedAsTheFileItIs()
{
    const QString folder = m_files.filePath(QStringLiteral("downloads"));
    m_downloads->setWhereToSave([folder] { return DownloadManager::Where{folder, false}; });
    qRegisterMetaType<QWebEngineDownloadRequest*>();
    QSignalSpy ended(m_downloads.get(), &DownloadManager::DownloadEnded);
    frmBrowser* form = OpenPdf(m_server.url(QStringLiteral("/papers/report.pdf")).toString());
    QVERIFY(form);
    // Twice: the user's own command is never taken for a page downloading
    // again on its own.
    for (const QString& name : {QStringLiteral("report.pdf"), QStringLiteral("report (2).pdf")}) {
        ended.clear();
        form->PageTools()->Action(QStringLiteral("PAGE_SAVE_PDF"))->trigger();
        QVERIFY(ended.wait(kTimeout));
        QCOMPARE(ended.first().value(1).toInt(), int(QWebEngineDownloadRequest::DownloadCompleted));
        QFile saved(QDir(folder).filePath(name));
        QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(saved.fileName()));
        QCOMPARE(saved.readAll(), m_pdf);
        QCOMPARE(m_status.last(),
                 QStringLiteral("ダウンロードが完了しました: %1").arg(saved.fileName()));
    }
    QCOMPARE(m_fixture->saves.offered, QStringList());
    QVERIFY(m_fixture->messages.messages.isEmpty());
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EnginePdf)
#include "tst_pdf_engine.moc"
