// The JSON value type used across the engine and the game, and tolerant parsing helpers.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/JsonFwd.h"

namespace cubby {

// Parses text into out. Returns false and sets error (with the position) on malformed input;
// never throws.
bool ParseJson(std::string_view text, Json& out, std::string* error = nullptr);

// Serialises compactly (no spaces), the way saved records are written.
std::string DumpCompact(const Json& value);

// Reads a whole file into text. Returns false when it cannot be opened or read.
bool ReadTextFile(const std::string& path, std::string& text);

}  // namespace cubby
