// Reads level files (JSON, described in content/levels/README.md) into LevelData, collecting one
// message per fault, each naming the file and the field ("level03.json: walls[2].size: ...").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/LevelData.h"

namespace cubby::game {

struct LevelParseResult {
  // True when the file had no errors; data is then the level. On failure data holds the
  // fallback room, so a caller that goes on anyway still has a playable map.
  bool ok = false;
  LevelData data;
  // "file: field: problem" lines. Errors make the file unusable; warnings (unknown fields) do
  // not, but the level check reports them too so shipped files stay clean.
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

class LevelFile {
 public:
  // A level file is at most this large, and each of its lists (walls, doors, hidePoints, coins,
  // puddles) holds at most kMaxListEntries entries: shipped maps are a few kilobytes with a few
  // dozen walls, while a map of a million walls would keep the physics and the bake busy for
  // minutes. Larger files and longer lists are errors.
  static constexpr size_t kMaxBytes = size_t{2} << 20;
  static constexpr size_t kMaxListEntries = 2000;

  // Parses level text. fileName only labels the messages. Never throws, whatever the text.
  static LevelParseResult Parse(std::string_view text, std::string_view fileName);
  // Reads and parses the file at path; messages are labelled with its file name (no folders).
  // A file that cannot be read, is not a regular file or is larger than kMaxBytes is one error.
  static LevelParseResult Load(const std::string& path);
  // The shipped level files (content/levels/level*.json in the content folder), sorted by name.
  static std::vector<std::string> ShippedFiles();
};

}  // namespace cubby::game
