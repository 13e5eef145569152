// The tolerant document reader: typed checks that name the file and field of every fault.
#include "engine/json/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cubby {

namespace {
// 4096 rather than 4096.000000; 0.25 stays 0.25.
std::string NumberText(double v) {
  char buf[32];
  // Whole values under 1e15 print all their digits, so 1000000 stays "1000000" where %g would give
  // "1e+06". NaN and infinity fail the first test and go to %g.
  if (std::fabs(v) < 1e15 && v == std::floor(v))
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

JsonReader::JsonReader(std::string label, Severity faults)
    : label_(std::move(label)), faults_(faults) {}

bool JsonReader::Load(const std::string& path, size_t maxBytes, Json& out) {
  std::string text, why;
  if (!ReadFileLimited(path, maxBytes, text, &why)) {
    // The empty path blames the document as a whole, so the message reads "label: why" with no
    // field in between.
    Fault({}, why);
    return false;
  }
  return Parse(text, out);
}

bool JsonReader::Parse(std::string_view text, Json& out) {
  std::string why;
  if (ParseJson(text, out, &why)) return true;
  Fault({}, "not valid JSON (" + why + ")");
  return false;
}

std::string JsonReader::Format(std::string_view path, std::string_view message) const {
  std::string line = label_;
  // A separator is added only after text that is already there: label "a.json" with path
  // "walls[2]" gives "a.json: walls[2]: message", and an empty label gives "walls[2]: message".
  if (!path.empty()) {
    if (!line.empty()) line += ": ";
    line += path;
  }
  if (!line.empty()) line += ": ";
  line += message;
  return line;
}

// Messages enter both lists only here. Error and Warning pass a fixed severity while Fault passes
// faults_, so the same bad field lands in errors_ or warnings_ depending on how the reader was
// constructed.
void JsonReader::Record(Severity severity, std::string_view path, std::string_view message) {
  (severity == Severity::Error ? errors_ : warnings_).push_back(Format(path, message));
}

void JsonReader::Error(std::string_view path, std::string_view message) {
  Record(Severity::Error, path, message);
}
void JsonReader::Warning(std::string_view path, std::string_view message) {
  Record(Severity::Warning, path, message);
}
void JsonReader::Fault(std::string_view path, std::string_view message) {
  Record(faults_, path, message);
}

// Works on its own copy of message: "expected a finite number" with then "using 1" becomes
// "expected a finite number; using 1".
std::string JsonReader::Then(std::string message, std::string_view then) const {
  if (!then.empty()) {
    message += "; ";
    message += then;
  }
  return message;
}

// With an empty parent path the key stands alone, so a root member is "walls" and not ".walls".
std::string JsonReader::Key(std::string_view path, std::string_view key) {
  std::string out(path);
  if (!out.empty()) out += '.';
  out += key;
  return out;
}

std::string JsonReader::Index(std::string_view path, size_t index) {
  return std::string(path) + "[" + std::to_string(index) + "]";
}

// The pointer refers into obj, so it holds only while obj lives and is not modified. A value that
// is not an object counts as lacking the member, but a member holding JSON null is present and is
// returned.
const Json* JsonReader::Member(const Json& obj, std::string_view path, std::string_view key,
                               bool required) {
  if (obj.is_object()) {
    auto it = obj.find(key);
    if (it != obj.end()) return &*it;
  }
  if (required) Fault(Key(path, key), "missing field");
  return nullptr;
}

void JsonReader::CheckKeys(const Json& obj, std::string_view path,
                           std::initializer_list<std::string_view> known) {
  // Silent for other types: Object is the check that reports a wrong type, and this one adds only
  // warnings, whatever faults_ says.
  if (!obj.is_object()) return;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (std::find(known.begin(), known.end(), it.key()) == known.end())
      Warning(Key(path, it.key()), "unknown field (ignored)");
  }
}

bool JsonReader::Object(const Json& j, std::string_view path, std::string_view then) {
  if (j.is_object()) return true;
  Fault(path, Then(std::string("expected an object, found ") + JsonTypeName(j), then));
  return false;
}

std::optional<double> JsonReader::Number(const Json& j, std::string_view path,
                                         std::string_view then) {
  if (!j.is_number()) {
    Fault(path, Then(std::string("expected a number, found ") + JsonTypeName(j), then));
    return std::nullopt;
  }
  double v = j.get<double>();
  // A Json value built in code can hold NaN or infinity and still pass is_number, so finiteness
  // needs its own test.
  if (!std::isfinite(v)) {
    Fault(path, Then("expected a finite number", then));
    return std::nullopt;
  }
  return v;
}

std::optional<double> JsonReader::Number(const Json& j, std::string_view path, double min,
                                         double max, std::string_view then) {
  std::string expected = "expected a number from " + NumberText(min) + " to " + NumberText(max);
  if (!j.is_number()) {
    Fault(path, Then(expected + ", found " + JsonTypeName(j), then));
    return std::nullopt;
  }
  double v = j.get<double>();
  // Written as a negation so that NaN, for which both comparisons are false, is refused too.
  if (!(v >= min && v <= max)) {
    Fault(path, Then(expected + ", found " + NumberText(v), then));
    return std::nullopt;
  }
  return v;
}

std::optional<int64_t> JsonReader::Integer(const Json& j, std::string_view path, int64_t min,
                                           int64_t max, std::string_view then) {
  std::string expected =
      "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  if (!j.is_number()) {
    Fault(path, Then(expected + ", found " + JsonTypeName(j), then));
    return std::nullopt;
  }
  // True for signed and unsigned storage alike; numbers stored as floating point go on to the
  // check further down.
  if (j.is_number_integer()) {
    // Unsigned values above INT64_MAX are out of every range we use.
    bool fits = !j.is_number_unsigned() || j.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX);
    // INT64_MAX is a filler here: when fits is false, v is neither returned nor printed, and
    // dump() writes the real digits, such as 18446744073709551615.
    int64_t v = fits ? j.get<int64_t>() : INT64_MAX;
    if (fits && v >= min && v <= max) return v;
    Fault(path, Then(expected + ", found " + (fits ? std::to_string(v) : j.dump()), then));
    return std::nullopt;
  }
  double d = j.get<double>();
  // 2.0 equals its floor and comes back as the integer 2; 2.5 and NaN fail the equality and are
  // reported.
  if (d == std::floor(d) && d >= static_cast<double>(min) && d <= static_cast<double>(max))
    return static_cast<int64_t>(d);
  Fault(path, Then(expected + ", found " + NumberText(d), then));
  return std::nullopt;
}

std::optional<bool> JsonReader::Bool(const Json& j, std::string_view path, std::string_view then) {
  // Nothing is converted: the number 1 or the string "true" is a fault.
  if (j.is_boolean()) return j.get<bool>();
  Fault(path, Then(std::string("expected true/false, found ") + JsonTypeName(j), then));
  return std::nullopt;
}

std::optional<std::string> JsonReader::String(const Json& j, std::string_view path, bool nonEmpty,
                                              std::string_view then) {
  // get_ref looks at the text in place, so the string is copied only when it is accepted.
  if (j.is_string() && !(nonEmpty && j.get_ref<const std::string&>().empty()))
    return j.get<std::string>();
  std::string expected = nonEmpty ? "expected a non-empty string" : "expected a string";
  // The only string that can get this far is an empty one under nonEmpty, so it is shown as ""
  // instead of by its type name.
  Fault(path, Then(expected + ", found " + (j.is_string() ? "\"\"" : JsonTypeName(j)), then));
  return std::nullopt;
}

bool JsonReader::List(const Json& j, std::string_view path, size_t maxEntries,
                      std::string_view then) {
  if (!j.is_array()) {
    Fault(path, Then(std::string("expected a list, found ") + JsonTypeName(j), then));
    return false;
  }
  // Exactly maxEntries entries pass. ForEach stops on false before its first callback, so an
  // overlong list is skipped whole and not cut short.
  if (j.size() > maxEntries) {
    Fault(path, Then("a list of at most " + std::to_string(maxEntries) + " entries, found " +
                         std::to_string(j.size()),
                     then));
    return false;
  }
  return true;
}

}  // namespace cubby
