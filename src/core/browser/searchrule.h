#pragma once

#include <QString>

// Whether text typed into the address box is a search rather than an
// address: text with a blank in it, or one word without a dot, a scheme or
// a port ("天気", "東京 天気"). Addresses stay addresses: "localhost:8000",
// "example.org", "192.168.0.1", "[::1]", file: addresses and paths,
// view-source:, about:, data: and any text with "://".
namespace SearchRule {

bool IsSearch(const QString& text);

} // namespace SearchRule
