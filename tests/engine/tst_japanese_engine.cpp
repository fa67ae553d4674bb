// The engine's own texts and requests after the program's Japanese set-up,
// whatever the system locale (the test runs under more than one).
#include "app/platform/japaneseinterface.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "support/app/httpserver.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"
#include "widgets/designfonts.h"

#include <memory>
#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <QWebEngineView>

namespace {

HttpServer::Response Page(const QByteArray& title, const QByteArray& body = QByteArray())
{
    return HttpServer::Response::Html("<html><head><title>" + title + "</title></head><body>" +
                                      body + "</body></html>");
}

// A loopback port with nothing listening on it.
quint16 ClosedPort()
{
    // Listening without naming a port lets the system pick a free one. The number has to be read
    // before close, after which the server no longer reports it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
} // namespace

// The server and the profile last for the whole run, and each test gets a new view and page on
// that profile. The fonts and the language are not set here but in main, before the first test, so
// the tests only look at the outcome: request headers, script results, dialogs and measured text.
class EngineJapaneseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        // The chosen names are written into the title, so the test can read from outside what the
        // page received. The accept list mixes a MIME type with a file extension, and the dialog
        // has to turn both into name patterns.
        m_server.Route("/upload", [](const HttpServer::Request&) {
            return Page("Upload", "<input id='f' type='file' multiple accept='image/png,.txt'"
                                  " onchange=\"document.title = [...this.files].map(f => f.name)"
                                  ".join(',')\">");
        });
        m_server.Route("/plain", [](const HttpServer::Request&) { return Page("Plain"); });
        // The click handler changes the title so that the test can see the click arrive. The
        // beforeunload handler both prevents the default and sets returnValue, the two ways a page
        // can ask for the leave box.
        m_server.Route("/leave", [](const HttpServer::Request&) {
            return Page("Leave", "<button id='b' onclick=\"document.title='clicked'\">b</button>"
                                 "<script>addEventListener('beforeunload', e => {"
                                 " e.preventDefault(); e.returnValue = ''; });</script>");
        });
        m_engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/japanese"));
    }

    void init()
    {
        FailOnUnexpectedWarnings();
        m_view = std::make_unique<QWebEngineView>();
        // The view is the page's parent and so its owner. The member is a plain pointer that is
        // valid only from here until cleanup.
        m_page = new EnginePage(*m_engine, m_view.get());
        m_view->setPage(m_page);
        m_view->resize(800, 600);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // Deleting the view deletes its child page too, while the profile they use lives on for the
    // next test.
    void cleanup() { m_view.reset(); }

    void acceptLanguageIsJapaneseFirst()
    {
        QVERIFY(LoadAndWait(m_page, m_server.url(QStringLiteral("/plain"))));
        // Only the start of the header is checked, so further languages after the first are
        // allowed.
        const QByteArray language = m_server.requests().last().headers.value("accept-language");
        QVERIFY2(language.startsWith("ja"), language.constData());
        QCOMPARE(EvaluateJs(m_page, QStringLiteral("navigator.language")).toString(),
                 QString("ja"));
        // Dates and numbers in pages (date fields among them) take the
        // engine's own locale.
        QCOMPARE(
            EvaluateJs(m_page, QStringLiteral("Intl.DateTimeFormat().resolvedOptions().locale"))
                .toString(),
            QString("ja"));
    }

    void errorPageIsJapanese()
    {
        const QUrl closed(QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort()));
        // Nothing answers on the port, so the load has to report failure. A success here would
        // mean there is no error page to examine.
        QVERIFY(!LoadAndWait(m_page, closed));
        // The engine's error page replaces the empty page.
        QString text;
        // Each poll assigns the text again, so after the wait it holds the very text that ended
        // it. The script gives an empty string while the document has no body yet, which keeps the
        // wait going.
        QTRY_VERIFY_WITH_TIMEOUT(
            !(text = EvaluateJs(m_page, QStringLiteral("document.body ? document.body.innerText "
                                                       ": ''"))
                         .toString())
                 .isEmpty(),
            kEngineTimeout);
        // The Japanese wording must be there and the English one must not, so a page that mixes
        // the two languages fails as well.
        QVERIFY2(text.contains(QStringLiteral("アクセスできません")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("can’t be reached")), qPrintable(text));
    }

    void leavePageBoxIsJapanese()
    {
        QVERIFY(LoadAndWait(m_page, m_server.url(QStringLiteral("/leave"))));
        // The engine asks before leaving only a page the user has acted on.
        ClickElement(m_view.get(), QStringLiteral("#b"));
        // The title shows that the click reached the page. Leaving before that could pass without
        // a question, and no box would open.
        QTRY_COMPARE_WITH_TIMEOUT(m_page->title(), QString("clicked"), kEngineTimeout);

        QString text;
        QStringList buttons;
        // The timer is declared after the text and the list its callback fills, so it is destroyed
        // before them and cannot fire into variables that are gone.
        QTimer answer;
        AnswerScriptDialogs(answer, [&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (!box)
                return;
            // Only a message box stops the timer; for another kind of dialog the callback returns
            // and the polling goes on.
            answer.stop();
            text = box->text();
            // The captions are collected before Cancel is clicked, because the click closes the
            // box.
            for (const QAbstractButton* button : box->buttons())
                buttons << button->text();
            box->button(QMessageBox::Cancel)->click();
        });
        m_page->load(m_server.url(QStringLiteral("/plain")));
        QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), kEngineTimeout);
        QCOMPARE(text,
                 QString("このページから移動しますか？入力した内容は保存されないことがあります。"));
        QCOMPARE(buttons.size(), 2);
        QVERIFY2(buttons.contains(QStringLiteral("ｷｬﾝｾﾙ")), qPrintable(buttons.join(", ")));
        // Cancel keeps the page.
        QTest::qWait(300);
        // The address is compared only after the pause, as a navigation that went through in spite
        // of Cancel would need a moment to show.
        QCOMPARE(m_page->url(), m_server.url(QStringLiteral("/leave")));
    }

    // A file input opens Qt's own dialog prepared as the open dialog is, in
    // the input's mode and with its accepted types.
    void fileInputOpensThePreparedDialog()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name : {"写真.png", "メモ.txt"}) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        QVERIFY(LoadAndWait(m_page, m_server.url(QStringLiteral("/upload"))));
        QStringList filters;
        QStringList buttons;
        QString date;
        bool multiple = false;
        QTimer answer;
        // The file dialog is modal and holds up the code that opened it, so it is answered from a
        // timer that keeps firing while the dialog is open.
        answer.setInterval(50);
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The timer has to stop first. The wait for the file list below processes events, and
            // a running timer would enter this callback again for the same dialog.
            answer.stop();
            filters = dialog->nameFilters();
            // The input carries the multiple attribute, which has to arrive as the mode that
            // accepts several existing files.
            multiple = dialog->fileMode() == QFileDialog::ExistingFiles;
            for (const QAbstractButton* button : dialog->findChildren<QPushButton*>())
                buttons << button->text();
            dialog->setDirectory(dir.path());
            // The tree and the name box are found by the object names Qt gives them in its own
            // dialog. A native system dialog would have no such child widgets.
            auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            // The file system model reads a folder in the background, so the two files made above
            // appear only after a while.
            QTRY_VERIFY(tree->model()->rowCount(tree->rootIndex()) == 2);
            // Column 3 of Qt's file system model is the date of modification, after name, size and
            // type.
            date = tree->model()->index(0, 3, tree->rootIndex()).data().toString();
            // Typed into the name box, as the user does.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("写真.png"));
            // QFileDialog declares accept as protected while QDialog has it public, so the call
            // goes through the base class. It is virtual, so the file dialog's own version still
            // runs and checks the typed name.
            static_cast<QDialog*>(dialog)->accept();
            // A dialog the test could not answer must not hold the test.
            if (dialog->isVisible())
                dialog->reject();
        });
        // The timer must be running before the click, for once the dialog is open nothing else in
        // this test would answer it.
        answer.start();
        ClickElement(m_view.get(), QStringLiteral("#f"));
        // The title is set by the page's change handler, so it proves that the file got through to
        // the input and not merely that the dialog closed.
        QTRY_COMPARE_WITH_TIMEOUT(m_page->title(), QString("写真.png"), kEngineTimeout);
        QVERIFY(multiple);
        // One filter joins all the accepted types and the other shows all files.
        QCOMPARE(filters.size(), 2);
        QVERIFY2(filters.first().contains("*.png") && filters.first().contains("*.txt"),
                 qPrintable(filters.first()));
        QCOMPARE(filters.last(), QString("すべてのファイル (*)"));
        QVERIFY2(buttons.contains("開く(&O)"), qPrintable(buttons.join(", ")));
        // The pattern wants year, month and day with leading zeros, then a space before the time:
        // 2024/01/05 9:30 passes, 1/5/24 does not.
        QVERIFY2(QRegularExpression("^\\d{4}/\\d{2}/\\d{2} ").match(date).hasMatch(),
                 qPrintable(date));
    }

    // The designed names and the interface's font, through the one table,
    // and the generic names, through the program's fontconfig preferences.
    void interfaceFontsAreNotoCjk_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("resolved");
        // An empty family stands for the application's own font, which the test then asks for
        // instead of building one by name. The two gothic rows differ on purpose: the proportional
        // name leads to the sans face and the fixed-width one to the mono face.
        QTest::newRow("interface") << QString() << "Noto Sans CJK JP";
        QTest::newRow("ＭＳ Ｐゴシック") << "ＭＳ Ｐゴシック"
                                         << "Noto Sans CJK JP";
        QTest::newRow("ＭＳ ゴシック") << "ＭＳ ゴシック"
                                       << "Noto Sans Mono CJK JP";
        QTest::newRow("ＭＳ 明朝") << "ＭＳ 明朝"
                                   << "Noto Serif CJK JP";
        QTest::newRow("Arial") << "Arial"
                               << "Liberation Sans";
        QTest::newRow("Sans Serif") << "Sans Serif"
                                    << "Noto Sans CJK JP";
        QTest::newRow("serif") << "serif"
                               << "Noto Serif CJK JP";
    }
    void interfaceFontsAreNotoCjk()
    {
        QFETCH(QString, family);
        QFETCH(QString, resolved);
        const QFont font = family.isEmpty() ? QApplication::font() : QFont(family);
        // QFont keeps the family it was asked for, even when it is not installed. QFontInfo tells
        // which family was really matched, so only it can show the substitution.
        QCOMPARE(QFontInfo(font).family(), resolved);
    }

    // Widths of one Latin line tell the faces apart: the page's default and
    // generic fonts draw it as Noto CJK JP does, not as IPA Gothic does.
    void pageFontsAreNotoCjk()
    {
        QVERIFY(LoadAndWait(m_page, m_server.url(QStringLiteral("/plain"))));
        const QString family =
            EvaluateJs(m_page, QStringLiteral("getComputedStyle(document.body).fontFamily"))
                .toString();
        QVERIFY2(family.contains(QStringLiteral("Noto Sans CJK JP")), qPrintable(family));
        // The argument is pasted in as a script expression, so callers supply its quotes. A family
        // name with spaces needs a second pair inside: the first call below sets the canvas font
        // to 20px 'Noto Sans CJK JP'.
        const QString measure = QStringLiteral(
            "(font => { const c = document.createElement('canvas').getContext('2d');"
            " c.font = '20px ' + font; return c.measureText('Hamburgefonstiv 0123').width; })"
            "(%1)");
        const auto width = [&](const QString& font) {
            return EvaluateJs(m_page, measure.arg(font)).toDouble();
        };
        const double sans = width(QStringLiteral("\"'Noto Sans CJK JP'\""));
        // A script that failed gives 0, and two failures would then compare as equal below.
        QVERIFY(sans > 0);
        // This is the control for the method: if both names were drawn with one face, the
        // difference would be 0 and the equal widths below would prove nothing.
        QVERIFY(qAbs(sans - width(QStringLiteral("'IPAGothic'"))) > 1);
        QCOMPARE(width(QStringLiteral("'sans-serif'")), sans);
        // The generic name is measured against the named face, so no width is written down that a
        // new font release would change.
        QCOMPARE(width(QStringLiteral("'serif'")),
                 width(QStringLiteral("\"'Noto Serif CJK JP'\"")));
        QCOMPARE(width(QStringLiteral("'monospace'")),
                 width(QStringLiteral("\"'Noto Sans Mono CJK JP'\"")));
        // Text in the page's default font, as an unstyled page shows it.
        const double body =
            EvaluateJs(m_page, QStringLiteral("(s => { s.style.fontSize = '20px';"
                                              " s.textContent = 'Hamburgefonstiv 0123';"
                                              " document.body.append(s);"
                                              " return s.getBoundingClientRect().width; })"
                                              "(document.createElement('span'))"))
                .toDouble();
        // The span is measured by layout and the reference by a canvas, which may round
        // differently, so a difference under one pixel is accepted.
        QVERIFY2(qAbs(body - sans) < 1, qPrintable(QString("%1 %2").arg(body).arg(sans)));
    }

private:
    // The declaration order matters for the end of the run: the view is destroyed before the
    // profile and the profile before the server.
    HttpServer m_server;
    std::unique_ptr<EngineProfile> m_engine;
    std::unique_ptr<QWebEngineView> m_view;
    EnginePage* m_page = nullptr;
};

int main(int argc, char* argv[])
{
    EngineTestOptions options;
    // The font preferences have to be in place before the application object exists, because Qt's
    // font system starts up with it.
    options.beforeApplication = [] {
        UseFontPreferences(QStringLiteral(TAVROLIN_PROGRAM_DIR));
    };
    // A missing catalogue is only warned about and the run goes on, so the tests that do not
    // depend on Qt's translations still give a result.
    options.afterApplication = [] {
        if (!UseJapaneseInterface())
            qWarning("Qt's Japanese catalogue is missing (qt6-translations-l10n)");
        InstallFontSubstitutions();
    };
    return RunEngineTest<EngineJapaneseTest>(argc, argv, options);
}
#include "tst_japanese_engine.moc"
