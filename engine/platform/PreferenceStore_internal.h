// Private detail of PreferenceStore: the file text <-> entries conversion.
#pragma once

#include <string>

#include "engine/platform/PreferenceStore.h"

namespace cubby::prefs_detail {

using Entries = std::map<std::string, PreferenceStore::Value, std::less<>>;

// Reads prefs.json text into out. Returns true when the text is a clean prefs file. Otherwise
// returns false with problem describing the first fault; out then holds whatever entries were
// valid (none when the text is not a JSON object).
bool ParseEntries(std::string_view text, Entries& out, std::string& problem);

// text made safe for a terminal and short: bytes outside printable ASCII become \xNN, and text
// beyond limit characters is cut off with "...". Parse errors quote the file's bytes, which may be
// anything.
std::string Excerpt(std::string_view text, size_t limit = 160);

// "no <many>", "1 <one>", "<n> <many>".
std::string CountOf(size_t n, std::string_view one, std::string_view many);

// The prefs.json text for entries: a JSON object, keys sorted, one entry per line.
std::string SerialiseEntries(const Entries& entries);

}  // namespace cubby::prefs_detail
