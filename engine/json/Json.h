// The JSON value type used across the engine and the game, and tolerant parsing helpers.
#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/json/JsonFwd.h"

namespace cubby {

// The deepest nesting of lists and objects any document may have. Our documents nest a handful
// of levels; the limit keeps every recursive walk over a parsed value (merges, dumps, readers)
// far from the end of the stack whatever a file holds.
inline constexpr int kMaxJsonDepth = 64;

// Parses text into out. Returns false and sets error (with the line and column) on malformed
// input or on lists and objects nested deeper than maxDepth; never throws.
bool ParseJson(std::string_view text, Json& out, std::string* error = nullptr,
               int maxDepth = kMaxJsonDepth);

// Parses text like ParseJson, but hands a top-level object over member by member, in the order
// of the text, without building the object: member(key, value) is called for each (a repeated
// key comes once per time it appears). A flat document of n members then costs one pass instead
// of n insertions into a sorted object. topLevel is set to an empty object when the top level is
// an object, else to the whole value. Returns false and sets error as ParseJson does on
// malformed input; members passed before the fault was found are then the caller's to drop.
bool ParseJsonMembers(std::string_view text,
                      const std::function<void(const std::string& key, Json&& value)>& member,
                      Json& topLevel, std::string* error = nullptr, int maxDepth = kMaxJsonDepth);

// The parser refuses a whole document over one number beyond the range of a double
// ("coin":1e400). This returns text with each such number (outside strings) replaced by the
// largest double of its sign, so a reader can take the rest of the document field by field and
// clamp that field like any other number too large for it.
std::string ClampOutOfRangeNumbers(std::string_view text);

// Serialises compactly (no spaces), the way saved records are written.
std::string DumpCompact(const Json& value);

// The kind of a value with its article, for messages: "an object", "a list", "a string",
// "a number", "true/false", "null".
const char* JsonTypeName(const Json& value);

// The size cap of ReadTextFile: far above any file the program reads as a whole.
inline constexpr size_t kDefaultMaxFileBytes = size_t{64} << 20;

// Reads the whole regular file at path into text, reading at most maxBytes. Returns false with
// error saying why ("is a directory, not a file", "is not a regular file", "is larger than the
// limit of 1 MiB", "cannot be read: ...") and text untouched otherwise. Directories, devices
// such as /dev/zero and pipes are refused without being read, and a file that grows while it is
// read stops at the cap; nothing is ever read unbounded.
bool ReadFileLimited(const std::string& path, size_t maxBytes, std::string& text,
                     std::string* error = nullptr);

// ReadFileLimited with kDefaultMaxFileBytes. Returns false when it cannot be opened or read.
bool ReadTextFile(const std::string& path, std::string& text);

// "4 MiB", "512 KiB" or "1234 bytes", for messages about size limits.
std::string FormatByteCount(size_t bytes);

}  // namespace cubby
