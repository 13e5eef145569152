// The on-disk form of the analytics queue: files of newline-terminated JSON rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cubby::sdk {

// A queue file larger than this is damaged (a file holds one batch of small rows).
inline constexpr size_t kMaxQueueFileBytes = size_t{4} << 20;
inline constexpr size_t kMaxRowBytes = size_t{64} << 10;

struct QueueFile {
  int64_t rows = 0;
  std::string body;  // the rows, each ending in '\n', ready to POST
};

// Reads a queue file's text. Every complete line must be a JSON object (at most kMaxRowBytes)
// with a non-empty string "event_id" and a string "event"; a last line without its newline is
// what a kill during an append leaves and is dropped. Anything else refuses the whole file (false,
// error set), which the client then sets aside. Never throws.
bool ParseQueueFile(std::string_view text, QueueFile& out, std::string* error = nullptr);

}  // namespace cubby::sdk
