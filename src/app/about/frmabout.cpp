/*
 * Builds a fixed-size dialog from positions in twips, then centres it and fills in the version
 * text. The constructor does all the layout, and its order matters: the maker's lines are fitted
 * once the buttons they must keep clear of are in place, and Form_Load runs last, on finished
 * widgets. The system information button leads to StartSysInfo, which looks the program up through
 * the registry, starts it through the launcher, and shows one message if either step fails.
 */
#include "app/about/frmabout.h"

#include "app/platform/artwork.h"
#include "app/platform/centring.h"
#include "app/platform/programlauncher.h"
#include "app/platform/services.h"
#include "app/platform/twips.h"
#include "core/about/sysinfo.h"
#include "core/buildinfo.h"
#include "core/platform/versionline.h"
#include "widgets/designfonts.h"
#include "widgets/messageboxes.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
const QString kTitle = QString::fromLatin1(BuildInfo::kTitle);
const QString kUnavailable = QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません");

// Position and size are in twips. The text is set to black whatever the desktop's colour theme,
// and the parent owns the label.
QLabel* MakeLabel(const QString& text, QWidget* parent, double left, double top, double width,
                  double height)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(Twips::ToPixels(left, top, width, height));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}
} // namespace

// The service pointers are borrowed: the box does not delete them, so they must outlive it. The
// widgets are children of the box and go with it.
frmAbout::frmAbout(const Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_registry(services.registry), m_launcher(services.launcher), m_messages(services.messages)
{
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    // A form's default font on the systems it was laid out for.
    setFont(DesignFonts::Font(DesignFonts::kPGothic, 9));
    setWindowIcon(Artwork::ProgramIcon());
    setFixedSize(Twips::ToPixels(5655), Twips::ToPixels(2295));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(Twips::ToPixels(3945, 1200, 1560, 345));
    cmdSysInfo = new QPushButton(QStringLiteral("ｼｽﾃﾑ情報(&S)..."), this);
    cmdSysInfo->setGeometry(Twips::ToPixels(3960, 1680, 1545, 345));
    setTabOrder(cmdOK, cmdSysInfo);

    picIcon = new QLabel(this);
    picIcon->setGeometry(Twips::ToPixels(240, 240, 540, 540));
    picIcon->setAlignment(Qt::AlignCenter);
    // A label does not paint its palette's Window colour by itself; without this the grey behind
    // the icon would not show.
    picIcon->setAutoFillBackground(true);
    QPalette iconPalette = picIcon->palette();
    iconPalette.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    picIcon->setPalette(iconPalette);
    // Takes the icon from the window, so setWindowIcon must have run before this line.
    picIcon->setPixmap(windowIcon().pixmap(32, 32));
    picIcon->setAccessibleName(kTitle);

    lblTitle = MakeLabel(QStringLiteral("Tavrolin 97"), this, 960, 180, 4455, 360);
    lblTitle->setFont(DesignFonts::Font(DesignFonts::kPGothic, 18, QFont::Bold));
    lblVersion = MakeLabel(QStringLiteral("Version"), this, 3240, 660, 870, 240);
    lblVersion->setFont(DesignFonts::Font(DesignFonts::kPGothic, 12, QFont::Bold));
    lblDisclaimer =
        MakeLabel(QString::fromLatin1(BuildInfo::kCopyright), this, 300, 1200, 2610, 180);
    Label1 = MakeLabel(QStringLiteral("tavrolin@example.org"), this, 300, 1440, 2070, 180);
    // Needs the final text and font of both labels and the positions of both buttons, so it comes
    // after all of them.
    FitMakerLines();

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    cmdOK->setFocus();

    Form_Load();
}

frmAbout::~frmAbout() = default;

void frmAbout::FitMakerLines()
{
    // Sized to their text in the substitute font. A line that would run
    // into the buttons wraps within the room left of them, and the contact
    // line then moves below it; where the text fits, both keep their places.
    const int gap = Twips::ToPixels(120);
    // Gives the label its natural size, then wraps it only if it is wider than the room up to the
    // button less the gap. For lblDisclaimer that room is 3945 - 120 - 300 = 3525 twips, in
    // pixels. Word wrap has to be on before heightForWidth is asked, as a label without it has no
    // height that depends on width.
    const auto fit = [gap](QLabel* label, const QWidget* button) {
        label->adjustSize();
        const int room = button->x() - gap - label->x();
        if (label->width() > room) {
            label->setWordWrap(true);
            label->resize(room, label->heightForWidth(room));
        }
    };
    fit(lblDisclaimer, cmdOK);
    // Word wrap doubles as the sign that the first line was too long. QRect::bottom is the last
    // row inside the label, hence the + 1, and qMax lets Label1 move down but not up.
    if (lblDisclaimer->wordWrap())
        Label1->move(Label1->x(), qMax(Label1->y(), lblDisclaimer->geometry().bottom() + 1));
    fit(Label1, cmdSysInfo);
}

void frmAbout::ShowModal(const Services& services)
{
    frmAbout box(services);
    box.exec();
}

// The text set here replaces the placeholder "Version", so the label is sized again or a longer
// line would be cut at its design width.
void frmAbout::Form_Load()
{
    CentreOnScreen(this);
    lblVersion->setText(ProgramVersionLine());
    lblVersion->adjustSize();
}

void frmAbout::StartSysInfo()
{
    // The lookup is handed the file test as a function. It accepts regular files, so a path that
    // names a folder does not count as the program.
    const std::optional<QString> program = FindSysInfoProgram(
        m_registry, [](const QString& path) { return QFileInfo(path).isFile(); });
    // No program found, no launcher and a failed start all fall through to the same message.
    if (program && m_launcher && m_launcher->Start(*program))
        return;
    if (m_messages)
        m_messages->Show(this, kTitle, kUnavailable, MessageBoxes::Icon::None);
}

void frmAbout::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    // A QRect made from two points includes both, so y to y + 1 is two rows and y to y is one. The
    // grey line also runs further right than the white one, 5525 against 5510 twips, and so covers
    // the whole of its upper row.
    const int y = Twips::ToPixels(1080);
    // The white line, two pixels high, shows below the grey one drawn over it.
    p.fillRect(QRect(QPoint(Twips::ToPixels(300), y), QPoint(Twips::ToPixels(5510), y + 1)),
               Qt::white);
    p.fillRect(QRect(QPoint(Twips::ToPixels(300), y), QPoint(Twips::ToPixels(5525), y)),
               QColor(0x80, 0x80, 0x80));
}

void frmAbout::cmdOK_Click()
{
    accept();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}
