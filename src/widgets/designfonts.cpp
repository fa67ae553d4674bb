#include "widgets/designfonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace {

struct Substitution
{
    const QString& designed;
    QStringList installed;
};

const Substitution kTable[] = {
    {DesignFonts::kPGothic, {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic")}},
    {DesignFonts::kGothic, {QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic")}},
    {DesignFonts::kPMincho, {QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAPMincho")}},
    {DesignFonts::kMincho, {QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAMincho")}},
    {DesignFonts::kArial, {QStringLiteral("Liberation Sans")}},
};

// The interface's font where a form sets none: the designed forms' own.
constexpr double kInterfacePoints = 9;

} // namespace

QString DesignFonts::Installed(const QString& designed)
{
    for (const Substitution& row : kTable) {
        if (row.designed != designed)
            continue;
        const QStringList families = QFontDatabase::families();
        for (const QString& family : row.installed) {
            if (families.contains(family))
                return family;
        }
        return row.installed.constFirst();
    }
    return designed;
}

QFont DesignFonts::Font(const QString& designed, double points, QFont::Weight weight)
{
    InstallFontSubstitutions();
    QFont font(designed);
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

void InstallFontSubstitutions()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const Substitution& row : kTable)
        QFont::insertSubstitutions(row.designed, row.installed);
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QFont interface(DesignFonts::kPGothic);
        interface.setPointSizeF(kInterfacePoints);
        QApplication::setFont(interface);
    }
}

void UseFontPreferences(const QString& programDir)
{
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE"))
        return;
    const QString file = QDir(programDir).filePath(QStringLiteral("fonts.conf"));
    if (QFile::exists(file))
        qputenv("FONTCONFIG_FILE", QFile::encodeName(file));
}
