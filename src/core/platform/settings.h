#pragma once

#include <optional>
#include <QString>

class SettingsStore;

// One key of the settings store, with the default a read falls back to.
struct SettingKey
{
    const char* section;
    const char* key;
    const char* defaultValue;
};

namespace SettingKeys {
inline constexpr SettingKey Version{"Config", "Version", "0"};
inline constexpr SettingKey StartPage{"Config", "Start Page", "0"};
inline constexpr SettingKey MaxForm{"Config", "Max Form", "1"};
inline constexpr SettingKey OpenPage{"Config", "Open Page", "0"};
inline constexpr SettingKey FormTop{"Status", "Form Top", "0"};
inline constexpr SettingKey FormLeft{"Status", "Form Left", "0"};
inline constexpr SettingKey FormWidth{"Status", "Form Width", "500"};
inline constexpr SettingKey FormHeight{"Status", "Form Height", "400"};
// The program's own settings ("Tavrolin の設定"), in a section of their own so
// that the designed keys keep their meaning; a file without it means these
// defaults.
// One of SearchEngines' keys; empty means the build's search page.
inline constexpr SettingKey SearchEngine{"Browser", "Search Engine", ""};
// The address of the engine "custom": %s stands for the query.
inline constexpr SettingKey SearchAddress{"Browser", "Search Address", ""};
inline constexpr SettingKey RestoreWindows{"Browser", "Restore Windows", "0"};
// Empty means the desktop's download folder.
inline constexpr SettingKey DownloadFolder{"Browser", "Download Folder", ""};
inline constexpr SettingKey AskDownload{"Browser", "Ask Download", "0"};
inline constexpr SettingKey SavePasswords{"Browser", "Save Passwords", "1"};
// The program's own: ads and trackers blocked (1) or not (0), and the sites
// where the user turned it off, separated by spaces.
inline constexpr SettingKey BlockContent{"Browser", "Block Content", "1"};
inline constexpr SettingKey BlockContentOffSites{"Browser", "Block Content Off Sites", ""};
} // namespace SettingKeys

// Written to Version by WriteDefaultSettings; 0 or absent means a first run.
inline constexpr const char* kSettingsVersion = "100";

// A stored value that does not convert; it stops the program.
struct SettingError
{
    QString section;
    QString key;
    QString value;
    QString location;

    // For the message box (Japanese, like the rest of the interface).
    QString Message() const;
    // For stderr.
    QString LogLine() const;
};

// A number rounded to the nearest integer (halves to even) within
// -32768..32767; nullopt for text that is no number or lies outside the range.
std::optional<qint16> ToInteger16(const QString& text);
// A number in single precision; nullopt for text that is no finite number.
std::optional<float> ToSingle(const QString& text);
// Shortest decimal text: whole numbers without a point, fractions with the
// locale's decimal separator.
QString FromSingle(float value);

QString ReadSetting(const SettingsStore& store, const SettingKey& key);
void WriteSetting(SettingsStore& store, const SettingKey& key, const QString& value);
// Reads and converts; on a conversion error fills *error and returns nullopt.
std::optional<qint16> ReadInteger16(const SettingsStore& store, const SettingKey& key,
                                    SettingError* error);
std::optional<float> ReadSingle(const SettingsStore& store, const SettingKey& key,
                                SettingError* error);
// A yes/no value of the program's own section: "0" is no, another number yes;
// text that is no number gives the key's default instead of stopping the
// program, since no designed start-up reads these keys.
bool ReadFlag(const SettingsStore& store, const SettingKey& key);
void WriteFlag(SettingsStore& store, const SettingKey& key, bool value);

// The values of section Config that start-up reads.
struct StartSettings
{
    QString startPage;
    qint16 maxForm = 0;
    qint16 openPage = 0;
};

// The frame's outer placement, in twips.
struct FramePlacement
{
    float top = 0;
    float left = 0;
    float width = 0;
    float height = 0;
};

// Reads Start Page, Max Form and Open Page. On a conversion error fills
// *error and returns nullopt.
std::optional<StartSettings> LoadSettings(const SettingsStore& store, SettingError* error);
// Writes the first-run values of section Config.
void WriteDefaultSettings(SettingsStore& store, const QString& homePage);

// The product home page: the address the build names (BuildInfo::kHomePage),
// or, when it names none, the local start page beside the program.
QString ProductHomePage(const QString& applicationDir);
// Writes the frame's outer placement to section Status; false when the
// store could not be written (its FlushProblem says why).
bool SaveFramePlacement(SettingsStore& store, const FramePlacement& placement);
