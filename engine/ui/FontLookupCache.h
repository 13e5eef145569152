// The default font's fontconfig lookup, kept between runs: starting fontconfig (reading and
// parsing its configuration, some sixty files, and its font caches) costs a headless start about
// as much as the rest of its text, and its answer only changes when the system's fonts or their
// configuration do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cubby {

struct FontLookup {
  std::string file;  // absolute path of the font file
  int face = 0;      // face index inside a collection
};

// A text that changes whenever the system's font configuration or its set of fonts may have:
// the modification times of fontconfig's configuration file and folders, of its system and user
// cache folders (rewritten whenever fonts are installed or removed), of the system and user font
// folders, and fontconfig's environment variables.
std::string FontConfigurationStamp();

// The cache file's text for lookup, the answer to pattern while the configuration had stamp,
// with the identity of the font file (device, inode, size, modification time). Empty when the
// file cannot be examined.
std::string FontLookupText(std::string_view pattern, std::string_view stamp,
                           const FontLookup& lookup);

// The lookup text holds, when it was made for pattern under stamp and its file is still the same
// regular file; nothing for any other text (stale, malformed, too long, another pattern, a
// relative path, a face index out of range).
std::optional<FontLookup> ReadFontLookup(std::string_view text, std::string_view pattern,
                                         std::string_view stamp);

// Keeps the default font's lookup (Font::LoadDefault) in this file between runs: a later start
// loads the file it names without starting fontconfig while the stamp and the font file are
// unchanged. The program names a file in its data folder; empty (the default) keeps nothing.
// Main thread, before the first text is made.
void SetFontLookupCacheFile(std::string path);
const std::string& FontLookupCacheFile();

// Longest cache text read.
inline constexpr size_t kMaxFontLookupBytes = 16 * 1024;

}  // namespace cubby
