/*
 * Converts settings between the store's text and typed values, and writes them in groups. Reads go
 * through ReadSetting, which supplies the key's default, and then through ToInteger16 or ToSingle.
 * A failed conversion is either reported in a SettingError or, for flags, replaced by the default.
 * WriteSetting does not flush, so the functions that write a group call Flush once after their
 * last key.
 */
#include "core/platform/settings.h"

#include "core/buildinfo.h"
#include "core/platform/settingsstore.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <QDir>
#include <QLocale>
#include <QUrl>

namespace {

// The system locale first, since that is how fractions are written; then the
// C locale, so that a file written under another locale still reads.
std::optional<double> ToNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (QLocale locale : {QLocale::system(), QLocale::c()}) {
        // With group separators rejected, "1.500" under a German system locale is not read as
        // 1500; it falls through to the C locale and gives 1.5.
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = locale.toDouble(trimmed, &ok);
        // QLocale also accepts texts such as "inf" and "nan", which must not reach the range
        // checks and casts of the callers.
        if (ok && std::isfinite(value))
            return value;
    }
    return std::nullopt;
}

SettingError ErrorFor(const SettingsStore& store, const SettingKey& key, const QString& value)
{
    return SettingError{QString::fromLatin1(key.section), QString::fromLatin1(key.key), value,
                        store.Location()};
}

} // namespace

QString SettingError::Message() const
{
    // One arg call fills all the places in a single pass, so a stored value that itself contains
    // "%1" is shown as it stands.
    return QStringLiteral("設定ファイル %1 の [%2] %3 の値 \"%4\" は数値として読めません。\n"
                          "ファイルを直すか削除してから起動し直してください。")
        .arg(location, section, key, value);
}

QString SettingError::LogLine() const
{
    return QStringLiteral(
               "tavrolin: 設定ファイル %1 の [%2] %3 の値 \"%4\" は数値として読めません。")
        .arg(location, section, key, value);
}

std::optional<qint16> ToInteger16(const QString& text)
{
    const std::optional<double> number = ToNumber(text);
    if (!number)
        return std::nullopt;
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The range is checked after
    // rounding, so 32767.4 is accepted and 32767.5 is not, and before the cast, which is undefined
    // for a value out of range.
    const double rounded = std::nearbyint(*number);
    if (rounded < std::numeric_limits<qint16>::min() ||
        rounded > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

std::optional<float> ToSingle(const QString& text)
{
    const std::optional<double> number = ToNumber(text);
    if (!number)
        return std::nullopt;
    // Values up to half a unit beyond the largest single still round to it.
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Neighbouring singles at the top of the range lie 2^104 apart, so half a unit is 2^103. A
    // value exactly at the limit would round to infinity, hence the >= below.
    const double limit = kLargest + std::ldexp(1.0, 103);
    const double magnitude = std::fabs(*number);
    if (magnitude >= limit)
        return std::nullopt;
    if (magnitude > kLargest)
        return static_cast<float>(std::copysign(kLargest, *number));
    return static_cast<float>(*number);
}

QString FromSingle(float value)
{
    // The system's, not the interface's: the file keeps the form it always had.
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (value == 0.0f)
        return QStringLiteral("0");
    // Below 1e15 the value fits a qlonglong. Whole numbers must not reach the loop: 500 with one
    // significant digit would come out as "5e+02", which reads back correctly and would be
    // returned.
    if (std::fabs(value) < 1e15f && value == std::trunc(value))
        return locale.toString(static_cast<qlonglong>(value));
    // The fewest significant digits that read back as the same single.
    for (int digits = 1; digits < 9; ++digits) {
        const QString text = locale.toString(static_cast<double>(value), 'g', digits);
        if (ToSingle(text) == value)
            return text;
    }
    // Nine significant digits identify any finite single, so this last form needs no check.
    return locale.toString(static_cast<double>(value), 'g', 9);
}

QString ReadSetting(const SettingsStore& store, const SettingKey& key)
{
    return store.GetSetting(QString::fromLatin1(key.section), QString::fromLatin1(key.key),
                            QString::fromLatin1(key.defaultValue));
}

void WriteSetting(SettingsStore& store, const SettingKey& key, const QString& value)
{
    store.SaveSetting(QString::fromLatin1(key.section), QString::fromLatin1(key.key), value);
}

bool ReadFlag(const SettingsStore& store, const SettingKey& key)
{
    std::optional<qint16> value = ToInteger16(ReadSetting(store, key));
    // Numbers beyond 16 bits take this way too. A key whose default is not a number either reads
    // as no.
    if (!value)
        value = ToInteger16(QString::fromLatin1(key.defaultValue));
    return value.value_or(0) != 0;
}

void WriteFlag(SettingsStore& store, const SettingKey& key, bool value)
{
    WriteSetting(store, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

std::optional<qint16> ReadInteger16(const SettingsStore& store, const SettingKey& key,
                                    SettingError* error)
{
    const QString text = ReadSetting(store, key);
    const std::optional<qint16> value = ToInteger16(text);
    // On success *error is left untouched, and callers that need no details may pass null. The
    // error carries the text as it was read.
    if (!value && error)
        *error = ErrorFor(store, key, text);
    return value;
}

std::optional<float> ReadSingle(const SettingsStore& store, const SettingKey& key,
                                SettingError* error)
{
    const QString text = ReadSetting(store, key);
    const std::optional<float> value = ToSingle(text);
    if (!value && error)
        *error = ErrorFor(store, key, text);
    return value;
}

std::optional<StartSettings> LoadSettings(const SettingsStore& store, SettingError* error)
{
    StartSettings settings;
    settings.startPage = ReadSetting(store, SettingKeys::StartPage);
    // The first bad value ends the load, so *error names Max Form even when Open Page is bad as
    // well. Start Page is plain text and cannot fail.
    const std::optional<qint16> maxForm = ReadInteger16(store, SettingKeys::MaxForm, error);
    if (!maxForm)
        return std::nullopt;
    const std::optional<qint16> openPage = ReadInteger16(store, SettingKeys::OpenPage, error);
    if (!openPage)
        return std::nullopt;
    settings.maxForm = *maxForm;
    settings.openPage = *openPage;
    return settings;
}

namespace {
// Reports a failed write on stderr with the store's own reason, so a caller that ignores the
// result still leaves a trace.
bool Flush(SettingsStore& store)
{
    if (store.Flush())
        return true;
    std::fprintf(stderr, "%s\n",
                 qUtf8Printable(QStringLiteral("tavrolin: 設定ファイル %1 に書き込めません。%2")
                                    .arg(store.Location(), store.FlushProblem())));
    return false;
}
} // namespace

QString ProductHomePage(const QString& applicationDir)
{
    const QString address = QString::fromLatin1(BuildInfo::kHomePage);
    if (!address.isEmpty())
        return address;
    return QUrl::fromLocalFile(QDir(applicationDir).filePath(QStringLiteral("start.htm")))
        .toString();
}

void WriteDefaultSettings(SettingsStore& store, const QString& homePage)
{
    WriteSetting(store, SettingKeys::Version, QString::fromLatin1(kSettingsVersion));
    WriteSetting(store, SettingKeys::StartPage, homePage);
    WriteSetting(store, SettingKeys::MaxForm, QStringLiteral("1"));
    WriteSetting(store, SettingKeys::OpenPage, QStringLiteral("0"));
    Flush(store);
}

bool SaveFramePlacement(SettingsStore& store, const FramePlacement& placement)
{
    // FromSingle writes text that ToSingle turns back into the same single, so saving and reading
    // a placement repeatedly does not make it drift.
    WriteSetting(store, SettingKeys::FormTop, FromSingle(placement.top));
    WriteSetting(store, SettingKeys::FormLeft, FromSingle(placement.left));
    WriteSetting(store, SettingKeys::FormWidth, FromSingle(placement.width));
    WriteSetting(store, SettingKeys::FormHeight, FromSingle(placement.height));
    return Flush(store);
}
