// The date-and-time text the player record keeps: ISO-8601 in UTC, written and read the same way
// on every device whatever its language or region settings.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace cubby::data {

// "2026-12-23T16:59:12Z": the UTC time point to whole seconds (truncated).
std::string FormatUtcTime(std::chrono::system_clock::time_point time);
// The same for a time in whole seconds. Kept apart so that times far from today (year 26, say)
// never pass through the clock's nanosecond count, which spans only about 1678 to 2262.
std::string FormatUtcTime(std::chrono::sys_seconds time);

// Reads the text FormatUtcTime writes, and lenient variants of it: surrounding spaces, a space or
// 't' instead of 'T', no seconds ("2026-12-23T16:59"), a fraction of a second, no time at all
// ("2026-12-23"), no zone (taken as UTC), 'z', or an offset ("+08:00", "-0230") that is applied
// to give UTC. Returns nullopt for anything else: an impossible date (2023-02-29), a field out of
// range (24:00, an offset beyond 23:59), other date orders, or trailing text.
std::optional<std::chrono::sys_seconds> ParseUtcTime(std::string_view text);

}  // namespace cubby::data
