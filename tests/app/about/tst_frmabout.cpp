/*
 * Checks the about box by building it over a bundle of services, clicking its buttons and reading
 * what the services recorded. The registry text decides whether a system information program is
 * found, the launcher answers whether it started, and the message boxes keep what the user would
 * have been told. A test sets up registry and launcher first and builds the box afterwards. Two
 * tests swap in the real launcher to start files from a temporary directory; the others need no
 * outside program.
 */
#include "app/about/frmabout.h"
#include "app/platform/programlauncher.h"
#include "app/platform/twips.h"
#include "app/shell/module1.h"
#include "support/app/recordinglauncher.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/temporaryregistry.h"
#include "support/core/warnings.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
const QString kUnavailable = QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません");
// Ends with a line break, so that a value line can be appended directly and falls under this key.
const QByteArray kPathKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n";

// The path goes between the quotes unescaped, so it must hold no quote or backslash; the paths
// used here have forward slashes.
QByteArray PathValue(const QString& path)
{
    return kPathKey + "\"PATH\"=\"" + path.toUtf8() + "\"\n";
}

// Expected positions are written in twips and converted here, so the geometry checks share one
// conversion.
QRect Designed(double left, double top, double width, double height)
{
    return Twips::ToPixels(left, top, width, height);
}
} // namespace

class FrmAboutTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so nothing
    // recorded by one row counts in the next.
    void init()
    {
        FailOnUnexpectedWarnings();
        m_registry = std::make_unique<TemporaryRegistry>();
        m_messages = RecordingMessageBoxes();
        m_launcher = RecordingLauncher();
        // Starts from an empty bundle, because a test with the real launcher leaves behind a
        // pointer to its own local object.
        m_services = Services();
        m_services.registry = &m_registry->registry();
        m_services.messages = &m_messages;
        m_services.launcher = &m_launcher;
    }

    void showsTheDesignedBox()
    {
        frmAbout box(m_services);
        QCOMPARE(box.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
        QCOMPARE(box.size(), QSize(Twips::ToPixels(5655), Twips::ToPixels(2295)));
        // Equal limits mean that the user cannot resize the box.
        QCOMPARE(box.minimumSize(), box.maximumSize());
        QVERIFY(!(box.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(box.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!box.windowIcon().isNull());
        QVERIFY(!box.parentWidget());

        QCOMPARE(box.cmdOK->text(), QStringLiteral("OK"));
        QCOMPARE(box.cmdOK->geometry(), Designed(3945, 1200, 1560, 345));
        QCOMPARE(box.cmdSysInfo->text(), QStringLiteral("ｼｽﾃﾑ情報(&S)..."));
        QCOMPARE(box.cmdSysInfo->geometry(), Designed(3960, 1680, 1545, 345));
        QCOMPARE(box.picIcon->geometry(), Designed(240, 240, 540, 540));
        QVERIFY(!box.picIcon->pixmap().isNull());
        QCOMPARE(box.lblTitle->text(), QStringLiteral("Tavrolin 97"));
        QCOMPARE(box.lblTitle->geometry(), Designed(960, 180, 4455, 360));
        QVERIFY(box.lblTitle->font().bold());
        QCOMPARE(box.lblVersion->text(), QStringLiteral("Version 1.01"));
        // Only the corner is compared, so the zero width and height play no part. The sizes of the
        // two lower labels are covered by makerLinesClearTheButtons.
        QCOMPARE(box.lblVersion->pos(), Designed(3240, 660, 0, 0).topLeft());
        QCOMPARE(box.lblDisclaimer->pos(), Designed(300, 1200, 0, 0).topLeft());
        QCOMPARE(box.Label1->pos(), Designed(300, 1440, 0, 0).topLeft());
        QVERIFY(!box.lblDisclaimer->text().isEmpty());
        QVERIFY(!box.Label1->text().isEmpty());
        // The box is not shown in this test; focusWidget() then names the child that gets the
        // focus once it is.
        QCOMPARE(box.focusWidget(), box.cmdOK);
        QCOMPARE(box.cmdOK->nextInFocusChain(), box.cmdSysInfo);
    }

    // The maker's lines, in the substitute font, stay clear of the buttons
    // and of each other, and show their whole text.
    void makerLinesClearTheButtons()
    {
        frmAbout box(m_services);
        const QRect copyright = box.lblDisclaimer->geometry();
        const QRect contact = box.Label1->geometry();
        // QRect::right() is the last column inside the rectangle, x + width - 1. A label at 20
        // with width 100 ends at 119, so a button starting at 120 still passes.
        QVERIFY(copyright.right() < box.cmdOK->x());
        QVERIFY(contact.right() < box.cmdSysInfo->x());
        // A copyright line that had to wrap pushes the contact line down.
        if (box.lblDisclaimer->wordWrap())
            QVERIFY(contact.top() > copyright.bottom());
        for (const QLabel* label : {box.lblDisclaimer, box.Label1}) {
            // A wrapped label is measured by the height its text needs at the width it has, so for
            // it only the height can fail. An unwrapped one must fit its size hint both ways.
            const QSize needed = label->wordWrap()
                                     ? QSize(label->width(), label->heightForWidth(label->width()))
                                     : label->sizeHint();
            QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                     qPrintable(label->text()));
        }
    }

    void drawsTheEtchedRule()
    {
        frmAbout box(m_services);
        // grab() renders the widget without it having been shown.
        const QImage image = box.grab().toImage();
        const int y = Twips::ToPixels(1080);
        const int x = Twips::ToPixels(2000);
        QCOMPARE(image.pixelColor(x, y), QColor(0x80, 0x80, 0x80));
        QCOMPARE(image.pixelColor(x, y + 1), QColor(Qt::white));
        // The grey line runs a little further right than the white one.
        QCOMPARE(image.pixelColor(Twips::ToPixels(5520), y), QColor(0x80, 0x80, 0x80));
        // At 5520 twips the grey line has just been found, so the white one must have ended before
        // this column.
        QVERIFY(image.pixelColor(Twips::ToPixels(5520), y + 1) != QColor(Qt::white));
    }

    void startsTheRegisteredPathAsOneProgram()
    {
        const QString path = QStringLiteral("/opt/Shared Tools/msinfo 32");
        m_registry->Write(PathValue(path));
        frmAbout box(m_services);
        // Shown so that the last check can tell that the click did not close the box.
        box.show();
        QTest::mouseClick(box.cmdSysInfo, Qt::LeftButton);
        // One entry holding the whole path: a split at the space in "Shared Tools" would give a
        // different list.
        QCOMPARE(m_launcher.programs, QStringList{path});
        QVERIFY(m_messages.messages.isEmpty());
        QVERIFY(box.isVisible());
    }

    // `body` is written to the registry, `starts` is what the recording launcher answers, and
    // `startAttempts` is how many launches it must have seen.
    void saysUnavailableAndStaysOpen_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<int>("startAttempts");
        QTest::newRow("both lookups missing") << QByteArray() << true << 0;
        // The value is given as string bytes: 1024 times the letter a, written as 61,61 and so on,
        // with no zero byte at the end. The launcher would succeed here, so the message can only
        // come from the lookup, with no launch tried.
        QTest::newRow("unterminated value")
            << kPathKey + "\"PATH\"=hex(1):" + QByteArray(1024, 'a').toHex(',') + "\n"
            << true << 0;
        // Here the lookup succeeds and the launch fails, hence one attempt before the same
        // message.
        QTest::newRow("start fails") << PathValue(QStringLiteral("/no/such/tool")) << false << 1;
    }
    void saysUnavailableAndStaysOpen()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, starts);
        QFETCH(int, startAttempts);
        m_registry->Write(body);
        m_launcher.succeeds = starts;
        frmAbout box(m_services);
        box.show();

        QTest::mouseClick(box.cmdSysInfo, Qt::LeftButton);
        QCOMPARE(m_launcher.programs.size(), startAttempts);
        QCOMPARE(m_messages.messages.size(), 1);
        const RecordingMessageBoxes::Message& message = m_messages.messages.first();
        QCOMPARE(message.title, QStringLiteral("Tavrolin"));
        QCOMPARE(message.text, kUnavailable);
        QCOMPARE(message.icon, MessageBoxes::Icon::None);
        // The message must belong to the box itself, so that it appears over it.
        QCOMPARE(message.parent.data(), &box);
        QVERIFY(box.isVisible());

        // The user may try again.
        QTest::mouseClick(box.cmdSysInfo, Qt::LeftButton);
        QCOMPARE(m_messages.messages.size(), 2);
    }

    void runsModallyUntilOk()
    {
        bool sawBox = false;
        // ShowModal does not return until the box closes, so the clicks are queued beforehand and
        // run from the event loop it starts. The OK click is what lets the call return.
        QTimer::singleShot(0, this, [this, &sawBox] {
            auto* box = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
            sawBox = box != nullptr;
            if (!box)
                return;
            // The registry is empty in this test, so this click yields the one message counted
            // below, which shows that ShowModal hands its services on to the box.
            QTest::mouseClick(box->cmdSysInfo, Qt::LeftButton);
            QTest::mouseClick(box->cmdOK, Qt::LeftButton);
        });
        frmAbout::ShowModal(m_services);
        QVERIFY(sawBox);
        QCOMPARE(m_messages.messages.size(), 1);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void realLauncherStartsAPathWithSpaces()
    {
        // A decoy where a split at the first space would lead.
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("sys info.sh"));
        const QString decoy = dir.filePath(QStringLiteral("sys"));
        // The script leaves its mark beside itself, found through $0, so the test does not depend
        // on the working directory the launcher gives it.
        WriteScript(script, "touch \"$(dirname \"$0\")/ran\"\n");
        WriteScript(decoy, "touch \"$(dirname \"$0\")/decoy\"\n");
        m_registry->Write(PathValue(script));
        QtProgramLauncher launcher;
        // Replaces the recording launcher until the next init(). The launcher is declared before
        // the box and so outlives it.
        m_services.launcher = &launcher;

        frmAbout box(m_services);
        box.show();
        QTest::mouseClick(box.cmdSysInfo, Qt::LeftButton);
        QVERIFY(m_messages.messages.isEmpty());
        // The script runs as a process of its own, so its mark may appear some time after the
        // click has returned.
        QTRY_VERIFY(QFile::exists(dir.filePath(QStringLiteral("ran"))));
        // Checked after the wait, when the launch is known to have taken place.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("decoy"))));
    }

    void realLauncherReportsAFileThatDoesNotRun()
    {
        QTemporaryDir dir;
        // A newly created file has no execute permission, so the system refuses to start it.
        const QString notAProgram = dir.filePath(QStringLiteral("notes.txt"));
        QFile file(notAProgram);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("text\n");
        file.close();
        m_registry->Write(PathValue(notAProgram));
        QtProgramLauncher launcher;
        m_services.launcher = &launcher;

        frmAbout box(m_services);
        QTest::mouseClick(box.cmdSysInfo, Qt::LeftButton);
        QCOMPARE(m_messages.messages.size(), 1);
        QCOMPARE(m_messages.messages.first().text, kUnavailable);
    }

private:
    // A failed QVERIFY in here returns from this helper alone: the test is marked as failed, but
    // its caller goes on.
    static void WriteScript(const QString& path, const QByteArray& body)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        // Closed before anyone runs it, since Linux refuses to execute a file that is still open
        // for writing.
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner));
    }

    std::unique_ptr<TemporaryRegistry> m_registry;
    RecordingMessageBoxes m_messages;
    RecordingLauncher m_launcher;
    // Holds plain pointers to the three objects above, which is why init() sets them anew after
    // replacing the registry.
    Services m_services;
};

QTEST_MAIN(FrmAboutTest)
#include "tst_frmabout.moc"
