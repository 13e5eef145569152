// Tolerant JSON parsing with a nesting limit, compact serialisation and capped file reads.
#include "engine/json/Json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

namespace cubby {

namespace {

// Calls visit(i) for each character of text outside string literals (a string's quotes
// included in neither); visit returns the offset to go on from. The text need not be valid JSON.
template <class Visit>
void ScanOutsideStrings(std::string_view text, Visit visit) {
  bool inString = false;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      ++i;
    } else if (c == '"') {
      inString = true;
      ++i;
    } else {
      i = visit(i);
    }
  }
}

// The offset of the bracket that opens a list or object deeper than maxDepth, or npos. The
// parser judges whether the text is valid after.
size_t FindTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  size_t found = std::string_view::npos;
  ScanOutsideStrings(text, [&](size_t i) {
    char c = text[i];
    if (c == '[' || c == '{') {
      if (++depth > maxDepth) {
        found = i;
        return text.size();
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
    return i + 1;
  });
  return found;
}

// True when the JSON number token is too large in magnitude for a double. (Tokens too small for
// one read as zero, which is harmless.)
bool OverflowsDouble(std::string_view token) {
  double ignored = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), ignored);
  if (ec != std::errc::result_out_of_range || end != token.data() + token.size()) return false;
  // Out of range one way or the other: find the decimal magnitude of the first significant digit.
  size_t i = token[0] == '-' ? 1 : 0;
  int64_t magnitude = 0;
  bool seenPoint = false, significant = false;
  for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i) {
    if (token[i] == '.') {
      seenPoint = true;
    } else if (!significant && token[i] == '0') {
      if (seenPoint) --magnitude;
    } else if (!significant) {
      significant = true;
      if (seenPoint) --magnitude;
    } else if (!seenPoint) {
      ++magnitude;
    }
  }
  int64_t exponent = 0;
  if (i < token.size()) {
    size_t j = i + 1;
    bool negative = j < token.size() && token[j] == '-';
    if (j < token.size() && (token[j] == '-' || token[j] == '+')) ++j;
    for (; j < token.size(); ++j)
      exponent = std::min<int64_t>(exponent * 10 + (token[j] - '0'), 1'000'000);
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent > 0;
}

std::string LineAndColumn(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the id helps nobody.
std::string WithoutExceptionId(const char* what) {
  std::string_view s(what);
  if (s.starts_with("[json.exception.")) {
    size_t close = s.find("] ");
    if (close != std::string_view::npos) s.remove_prefix(close + 2);
  }
  return std::string(s);
}

}  // namespace

bool ParseJson(std::string_view text, Json& out, std::string* error, int maxDepth) {
  if (size_t deep = FindTooDeep(text, maxDepth); deep != std::string_view::npos) {
    if (error)
      *error = "lists and objects nested deeper than " + std::to_string(maxDepth) + " levels at " +
               LineAndColumn(text, deep);
    return false;
  }
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const Json::exception& e) {
    if (error) *error = WithoutExceptionId(e.what());
    return false;
  }
}

namespace {

// The SAX events of one document, turned into member calls for a top-level object; values below
// a member (lists, objects) are built in full, as the DOM parser would build them.
class MemberReader {
 public:
  using Member = std::function<void(const std::string&, Json&&)>;
  MemberReader(const Member& member, Json& topLevel) : member_(member), top_(topLevel) {}

  bool null() { return Value(Json(nullptr)); }
  bool boolean(bool v) { return Value(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Value(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Value(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return Value(Json(v)); }
  bool string(std::string& v) { return Value(Json(v)); }
  bool binary(Json::binary_t& v) { return Value(Json::binary(v)); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(std::string& k) {
    (open_.empty() ? memberKey_ : open_.back().key) = k;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = WithoutExceptionId(e.what());
    return false;
  }
  const std::string& error() const { return error_; }

 private:
  struct Container {
    Json value;
    std::string key;  // the key of the value being read, when value is an object
  };
  bool Value(Json&& v) {
    if (!started_) {  // a top-level scalar
      started_ = true;
      top_ = std::move(v);
    } else if (!open_.empty()) {
      Json& into = open_.back().value;
      if (into.is_array())
        into.push_back(std::move(v));
      else
        into[open_.back().key] = std::move(v);  // a repeated key keeps its last value
    } else {
      member_(memberKey_, std::move(v));
    }
    return true;
  }
  bool Open(Json&& empty) {
    if (!started_ && empty.is_object()) {
      started_ = true;
      top_ = Json::object();
      topIsObject_ = true;
      return true;
    }
    started_ = true;
    open_.push_back({std::move(empty), {}});
    return true;
  }
  bool Close() {
    if (open_.empty()) return true;  // the top-level object ends
    Json v = std::move(open_.back().value);
    open_.pop_back();
    if (open_.empty() && !topIsObject_) {
      top_ = std::move(v);
      return true;
    }
    return Value(std::move(v));
  }

  const Member& member_;
  Json& top_;
  bool started_ = false;
  bool topIsObject_ = false;
  std::string memberKey_;
  std::vector<Container> open_;
  std::string error_;
};

}  // namespace

bool ParseJsonMembers(std::string_view text, const MemberReader::Member& member, Json& topLevel,
                      std::string* error, int maxDepth) {
  topLevel = Json();
  if (size_t deep = FindTooDeep(text, maxDepth); deep != std::string_view::npos) {
    if (error)
      *error = "lists and objects nested deeper than " + std::to_string(maxDepth) + " levels at " +
               LineAndColumn(text, deep);
    return false;
  }
  MemberReader reader(member, topLevel);
  if (Json::sax_parse(text.begin(), text.end(), &reader)) return true;
  if (error) *error = reader.error();
  return false;
}

std::string ClampOutOfRangeNumbers(std::string_view text) {
  std::string out;
  size_t copied = 0;
  ScanOutsideStrings(text, [&](size_t i) {
    char c = text[i];
    if (c != '-' && (c < '0' || c > '9')) return i + 1;
    size_t end = i;
    while (end < text.size() &&
           std::string_view("0123456789+-.eE").find(text[end]) != std::string_view::npos)
      ++end;
    std::string_view token = text.substr(i, end - i);
    if (OverflowsDouble(token)) {
      out.append(text.substr(copied, i - copied));
      out += token[0] == '-' ? "-1.7976931348623157e308" : "1.7976931348623157e308";
      copied = end;
    }
    return end;
  });
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

std::string DumpCompact(const Json& value) {
  // Invalid UTF-8 in strings is replaced rather than thrown on: a record must always save.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const char* JsonTypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "true/false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::binary:
      return "binary data";
    case Json::value_t::discarded:
      break;
  }
  return "an unknown value";
}

std::string FormatByteCount(size_t bytes) {
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (size_t{1} << 10) && bytes % (size_t{1} << 10) == 0)
    return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

bool ReadFileLimited(const std::string& path, size_t maxBytes, std::string& text,
                     std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // Non-blocking so that opening a pipe with no writer cannot hang; it is refused below anyway.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("is a directory, not a file");
  if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
  std::string limit = "is larger than the limit of " + FormatByteCount(maxBytes);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return fail(limit);
  std::string data;
  data.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  // One byte past the cap tells a file that grew since fstat from one that is exactly full.
  while (got <= maxBytes) {
    if (got == data.size()) data.resize(std::min(maxBytes + 1, std::max<size_t>(4096, got * 2)));
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > maxBytes) return fail(limit);
  data.resize(got);
  text = std::move(data);
  return true;
}

bool ReadTextFile(const std::string& path, std::string& text) {
  return ReadFileLimited(path, kDefaultMaxFileBytes, text);
}

}  // namespace cubby
