#pragma once

#include <QFont>
#include <QString>

// The fonts the forms are designed with keep their designed names in the
// code ("ＭＳ Ｐゴシック", "ＭＳ ゴシック", Arial); this is the one place that maps
// them onto installed families: the Japanese Gothic faces onto Noto Sans CJK
// JP, the Mincho faces onto Noto Serif CJK JP, IPA where Noto is missing, and
// Arial onto Liberation Sans.
namespace DesignFonts {

inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kPMincho = QStringLiteral("ＭＳ Ｐ明朝");
inline const QString kMincho = QStringLiteral("ＭＳ 明朝");
inline const QString kArial = QStringLiteral("Arial");

// The installed family that stands in for a designed name: the first of its
// table entry that the system has, else the first of the entry.
QString Installed(const QString& designed);

// A font of a designed name; the table is in force before it is returned.
QFont Font(const QString& designed, double points, QFont::Weight weight = QFont::Normal);

} // namespace DesignFonts

// Puts the table in force for every QFont of a designed name, and makes the
// designed proportional Gothic the interface's font. Runs once; later calls
// do nothing.
void InstallFontSubstitutions();

// The program's font preferences (fonts.conf beside the executable), which
// put Noto CJK JP first for the generic families, also under a Japanese
// locale where fontconfig would take a fixed-pitch Gothic for sans-serif.
// Sets FONTCONFIG_FILE unless the user has chosen a file; must run before
// anything asks fontconfig, that is before QApplication exists.
void UseFontPreferences(const QString& programDir);
