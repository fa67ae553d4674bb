// Any bytes as a message on the channel to the running program. A message
// that is taken must be one the channel itself could have sent: encoding
// what was read gives back the same bytes.
#include "core/platform/handovermessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<InstanceChannel::HandOver> message = InstanceChannel::Decode(bytes);
    if (message && InstanceChannel::Encode(*message) != bytes) {
        fprintf(stderr, "fuzz_handover: a message read does not encode back to its bytes\n");
        abort();
    }
    return 0;
}
