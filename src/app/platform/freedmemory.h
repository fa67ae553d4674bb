#pragma once

class QObject;

// glibc keeps the heap that closed pages freed for reuse: after fifty
// document windows have closed, some 150 MiB stays with the process although
// nothing uses it. These hand such free memory back to the system.
namespace FreedMemory {

// Returns free heap memory to the system where the C library allows it.
void Release();

// Release() once things have quietened: a while after the last of a series
// of calls, as long as `context` lives. Closing many windows in a row
// releases once.
void ReleaseSoon(QObject* context);

} // namespace FreedMemory
