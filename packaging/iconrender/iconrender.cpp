// Renders the program's SVG icon to square PNGs for the hicolor icon theme.
// Usage: tavrolin_iconrender <icon.svg> <icon name> <output folder> <size>...
// Writes <output folder>/<size>x<size>/apps/<icon name>.png, so the folder can
// be installed into share/icons/hicolor as it is.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {
int Fail(const QString& message)
{
    QTextStream(stderr) << "tavrolin_iconrender: " << message << '\n';
    return 1;
}
} // namespace

int main(int argc, char* argv[])
{
    // The tool runs inside the build, with no display to talk to.
    int qtArgc = 3;
    char platformSwitch[] = "-platform";
    char platformName[] = "offscreen";
    char* qtArgv[] = {argv[0], platformSwitch, platformName, nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    if (argc < 5)
        return Fail(
            QStringLiteral("usage: tavrolin_iconrender <icon.svg> <name> <folder> <size>..."));
    const QString svgPath = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QString outDir = QString::fromLocal8Bit(argv[3]);

    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        return Fail(QStringLiteral("cannot read %1").arg(svgPath));

    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        if (!ok || size <= 0 || size > 1024)
            return Fail(QStringLiteral("bad size %1").arg(QString::fromLatin1(argv[i])));

        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Keep the drawing's aspect: a non-square SVG is centred.
            const QSizeF drawn = renderer.defaultSize().scaled(size, size, Qt::KeepAspectRatio);
            const QRectF target(QPointF((size - drawn.width()) / 2, (size - drawn.height()) / 2),
                                drawn);
            renderer.render(&painter, target);
        }

        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        if (!QDir().mkpath(folder))
            return Fail(QStringLiteral("cannot create %1").arg(folder));
        const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
        if (!image.save(file, "PNG"))
            return Fail(QStringLiteral("cannot write %1").arg(file));
    }
    return 0;
}
