#pragma once

#include <optional>
#include <QString>

class Module1;
class MDIForm1;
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

// Reads Start Page, Max Form and Open Page into the shared state. On a
// conversion error returns it and leaves the state as it was.
std::optional<SettingError> LoadSettings(Module1& module);
// Writes the first-run values of section Config.
void WriteDefaultSettings(Module1& module);
// Writes the frame's current outer placement, in twips, to section Status.
void SaveFramePlacement(Module1& module, const MDIForm1& frame);
