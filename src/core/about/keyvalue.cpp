#include "core/about/keyvalue.h"

#include "core/platform/machineregistry.h"

#include <algorithm>
#include <cstring>
#include <optional>

KeyValueResult GetKeyValue(const MachineRegistry* registry, quint32 root, const QString& keyPath,
                           const QString& valueName, QString& valueText)
{
    const std::optional<MachineRegistry::Value> value =
        registry ? registry->QueryValue(root, keyPath, valueName) : std::nullopt;
    // The system refuses a value that does not fit the buffer.
    if (!value || value->data.size() > kKeyValueBufferSize) {
        valueText.clear();
        return KeyValueResult::Missing;
    }

    QByteArray buffer(kKeyValueBufferSize, '\0');
    std::memcpy(buffer.data(), value->data.constData(), value->data.size());
    const int end = buffer.indexOf('\0');
    if (end < 0)
        return KeyValueResult::NotTerminated;
    const QString text = QString::fromUtf8(buffer.constData(), end);

    if (value->type == MachineRegistry::kSz) {
        valueText = text;
    } else if (value->type == MachineRegistry::kDword) {
        QString digits = valueText;
        for (int i = text.size() - 1; i >= 0; --i)
            digits += QString::number(text.at(i).unicode(), 16).toUpper();
        valueText = FormatGeneral(QStringLiteral("&h") + digits);
    }
    return KeyValueResult::Read;
}

QString FormatGeneral(const QString& text)
{
    if (!text.startsWith(QLatin1String("&h"), Qt::CaseInsensitive))
        return text;
    const QString digits = text.mid(2);
    bool ok = false;
    const qulonglong number = digits.toULongLong(&ok, 16);
    // toULongLong also takes a sign, blanks and a 0x prefix; only bare digits count.
    const bool bare = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    });
    return ok && bare ? QString::number(number) : text;
}
