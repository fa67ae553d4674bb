/*
 * Builds the opening screen at fixed places given in twips, then holds it up until a timer hands
 * over to the main frame. Construction only prepares the widgets and the timer; the first Show
 * fills in the version and starts the wait. When the timer fires, the frame is shown and the
 * splash closes, which also deletes it.
 */
#include "app/shell/frmsplash.h"

#include "app/platform/artwork.h"
#include "app/platform/twips.h"
#include "app/shell/benchmarks.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/buildinfo.h"
#include "core/platform/versionline.h"
#include "widgets/designfonts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {
// Twips, 1440 to the inch: at 96 dpi this is 442 x 306 pixels.
constexpr int kClientWidth = 6630;
constexpr int kClientHeight = 4590;
constexpr int kOpeningDelayMs = 3000;

} // namespace

frmSplash::frmSplash(Module1& module, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_module(module)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString::fromLatin1(BuildInfo::kTitle));
    setAccessibleName(QString::fromLatin1(BuildInfo::kTitle));
    // close() therefore frees the object, so it has to live on the heap and must not be used after
    // the timer has closed it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::ToPixels(kClientWidth), Twips::ToPixels(kClientHeight));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setGeometry(Twips::ToPixels(60, 60, 6495, 4455));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Drawn when it is first painted; a splash that closes before it paints
    // (the benchmark build's, which does not wait) renders no picture.
    Image1->installEventFilter(this);
    Image1->setAccessibleName(QString::fromLatin1(BuildInfo::kTitle));
    Image1->setGeometry(Twips::ToPixels(240, 180, 4605, 3105));

    const QFont arial15 = DesignFonts::Font(DesignFonts::kArial, 15.75, QFont::Bold);
    const QFont arial12 = DesignFonts::Font(DesignFonts::kArial, 12, QFont::Bold);
    const QFont gothic = DesignFonts::Font(DesignFonts::kGothic, 11.25, QFont::Bold);
    lblPlatform = AddLabel("lblPlatform", QStringLiteral("For Microsoft Windows95"), arial15, 2460,
                           3000, 3840, 360, false);
    lblVersion =
        AddLabel("lblVersion", QStringLiteral("Version"), arial12, 4200, 3360, 885, 285, true);
    lblCopyright = AddLabel("lblCopyright", QString::fromLatin1(BuildInfo::kCopyright), gothic, 240,
                            3960, 3795, 225, true);
    Label2 = AddLabel("Label2", QStringLiteral("E-mail: tavrolin@example.org"), gothic, 240, 4140,
                      3525, 225, true);

    // Left stopped here: the wait counts from the first Show, not from construction.
    OpeningTimer = new QTimer(this);
    OpeningTimer->setObjectName(QStringLiteral("OpeningTimer"));
    OpeningTimer->setInterval(Bench::SplashDelayMs(kOpeningDelayMs));
    OpeningTimer->setSingleShot(true);
    // Three seconds exactly: a coarse timer may fire up to 5 % early or late.
    OpeningTimer->setTimerType(Qt::PreciseTimer);
    connect(OpeningTimer, &QTimer::timeout, this, &frmSplash::OpeningTimer_Timer);
}

// An auto-sized label keeps its top-left corner and grows to fit its text.
QLabel* frmSplash::AddLabel(const char* name, const QString& text, const QFont& font, int left,
                            int top, int width, int height, bool autoSize)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setGeometry(Twips::ToPixels(left, top, width, height));
    // Replaces the width and height given above with those the text needs in its font.
    if (autoSize)
        label->resize(label->sizeHint());
    return label;
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::Paint) {
        // The picture is set once, before the label handles this same paint event, which is passed
        // on below and so already draws it.
        Image1->removeEventFilter(this);
        Image1->setPixmap(Artwork::SplashPicture());
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::Show()
{
    // A later Show only centres and shows the window again; the wait is not restarted.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a free area of 1920 x 1080 at the origin, a 442 x 306 splash lands at (739, 387).
        QRect placed = rect();
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
    show();
}

void frmSplash::Form_Load()
{
    lblVersion->setText(ProgramVersionLine());
    // The label was sized for the placeholder text and would cut off a longer line.
    lblVersion->resize(lblVersion->sizeHint());
    OpeningTimer->start();
}

void frmSplash::OpeningTimer_Timer()
{
    // Set before close(), or closeEvent would refuse and, as the timer fires once, the splash
    // would stay up. The frame is shown first, so that the program is not left without a window in
    // between.
    m_opened = true;
    if (m_module.MainFrame)
        m_module.MainFrame->Show();
    close();
}

// Only the timer ends the splash: closing it early (Alt+F4 through a window
// manager) would end the program before the frame was ever shown.
void frmSplash::closeEvent(QCloseEvent* event)
{
    if (m_opened)
        event->accept();
    else
        event->ignore();
}
