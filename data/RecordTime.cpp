// ISO-8601 UTC text for the player record, built on the <chrono> calendar (no local time, no
// locale).
#include "data/RecordTime.h"

#include <cstdio>

namespace cubby::data {

using namespace std::chrono;

// Converts between UTC time points and fixed-width text by calendar arithmetic alone. Formatting
// floors to a whole second, then splits the value into a day and the time within it. Parsing trims
// the text and walks a cursor over it, range-checking fields before they enter the result, and can
// finish early after the date or the time.
std::string FormatUtcTime(system_clock::time_point time) {
  return FormatUtcTime(floor<seconds>(time));
}

std::string FormatUtcTime(sys_seconds time) {
  // Flooring, unlike truncation toward zero, keeps the remainder non-negative before 1970: -1 s is
  // day -1 at 23:59:59.
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{floor<seconds>(time - day)};
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

namespace {

// A cursor over the text that reads fixed-width fields of digits.
struct Reader {
  std::string_view s;
  size_t at = 0;

  bool Done() const { return at == s.size(); }
  char Peek() const { return Done() ? '\0' : s[at]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at;
    return true;
  }
  // Exactly width digits.
  std::optional<int> Digits(size_t width) {
    // The cursor never passes the end of s, so this unsigned subtraction cannot wrap.
    if (s.size() - at < width) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < width; ++i) {
      char c = s[at + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    at += width;
    return value;
  }
};

}  // namespace

std::optional<sys_seconds> ParseUtcTime(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  Reader r{text};
  auto y = r.Digits(4);
  if (!y || !r.Take('-')) return std::nullopt;
  auto mo = r.Digits(2);
  if (!mo || !r.Take('-')) return std::nullopt;
  auto d = r.Digits(2);
  if (!d) return std::nullopt;
  const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)},
                            day{static_cast<unsigned>(*d)}};
  // The digit checks let month 13 or day 30 of February through; without this test, 2023-02-29
  // would convert to 1 March.
  if (!date.ok()) return std::nullopt;
  sys_seconds result = sys_days{date};
  if (r.Done()) return result;

  if (!r.Take('T') && !r.Take('t') && !r.Take(' ')) return std::nullopt;
  auto h = r.Digits(2);
  if (!h || !r.Take(':')) return std::nullopt;
  auto mi = r.Digits(2);
  if (!mi || *h > 23 || *mi > 59) return std::nullopt;
  int sec = 0;
  if (r.Take(':')) {
    auto s = r.Digits(2);
    if (!s || *s > 59) return std::nullopt;
    sec = *s;
    if (r.Take('.') || r.Take(',')) {
      size_t start = r.at;
      while (r.Peek() >= '0' && r.Peek() <= '9') ++r.at;
      // A fraction mark needs at least one digit after it. The digits are skipped, not rounded:
      // 12.9 reads as 12.
      if (r.at == start) return std::nullopt;
    }
  }
  result += hours{*h} + minutes{*mi} + seconds{sec};
  // Taking the 'Z' moves the cursor, so the end is tested again below and "Z+01:00" is refused.
  if (r.Done() || r.Take('Z') || r.Take('z'))
    return r.Done() ? std::optional(result) : std::nullopt;

  // An offset from UTC: local = UTC + offset, so UTC = local - offset.
  const char sign = r.Peek();
  if (sign != '+' && sign != '-') return std::nullopt;
  ++r.at;
  auto oh = r.Digits(2);
  if (!oh) return std::nullopt;
  // The result is ignored because the colon is optional: "+0230" and "+02:30" read alike.
  r.Take(':');
  auto om = r.Digits(2);
  if (!om || *oh > 23 || *om > 59 || !r.Done()) return std::nullopt;
  const seconds offset = hours{*oh} + minutes{*om};
  // The date may change too: 00:30+02:00 on 1 January becomes 22:30 on 31 December.
  result += sign == '+' ? -offset : offset;
  // An offset can carry the time out of the four-digit years that the text form holds.
  const year_month_day utc{floor<days>(result)};
  if (utc.year() < year{0} || utc.year() > year{9999}) return std::nullopt;
  return result;
}

}  // namespace cubby::data
