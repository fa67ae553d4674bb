#pragma once

#include <QString>

class MachineRegistry;

// How GetKeyValue ended: the value was read; the key or the value could not be
// read (the value text is then empty); or the value filled the whole read
// buffer without a terminating zero byte, a run-time error for the caller.
enum class KeyValueResult
{
    Read,
    Missing,
    NotTerminated
};

// The read buffer: a value of more bytes than this cannot be read.
constexpr int kKeyValueBufferSize = 1024;

// Reads one registry value as text into `valueText`. Text values replace it;
// a number appends the hex digits of its characters, last first, to the text
// passed in, and formats "&h" + that; other types leave it as passed in.
// A null registry cannot be opened.
KeyValueResult GetKeyValue(const MachineRegistry* registry, quint32 root, const QString& keyPath,
                           const QString& valueName, QString& valueText);

// General formatting of a value without a pattern: "&h" followed by hex
// digits gives the number in decimal; any other text stays as it is.
QString FormatGeneral(const QString& text);
