// Typed preferences in one JSON file, loaded tolerantly and saved atomically.
#include "engine/platform/PreferenceStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore_internal.h"
#include "engine/scene/World.h"

namespace cubby {

namespace prefs_detail {

namespace {
// Converts one JSON value; returns false for any type the store does not hold.
bool ToValue(const Json& j, PreferenceStore::Value& out) {
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    int64_t v = j.get<int64_t>();
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_number_unsigned()) {
    uint64_t v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_number_float()) {
    // Judge the float, not the double: the shortest text of FLT_MAX reads back a hair above it.
    float v = static_cast<float>(j.get<double>());
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
  }
  if (j.is_string()) {
    out = j.get<std::string>();
    return true;
  }
  return false;
}

const char* TypeName(const Json& j) {
  if (j.is_number()) return "an out-of-range number";
  return JsonTypeName(j);
}

std::string QuoteJson(const std::string& s) {
  // Invalid UTF-8 must not make the save throw: replace it rather than lose the whole file.
  return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string FloatText(float v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string text(buf, ec == std::errc() ? end : buf);
  // Shortest form may look like an integer ("3"); keep it a float on reading back.
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}
}  // namespace

bool ParseEntries(std::string_view text, Entries& out, std::string& problem) {
  out.clear();
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    problem = "the file is empty";
    return false;
  }
  // The members are read in the order of the text, without building a JSON object first; a
  // file the store wrote has its keys sorted, so they go into the map at its end, each in
  // constant time.
  struct Member {
    std::string key;
    PreferenceStore::Value value;
    const char* unsupported;  // what the value is when the store cannot hold it, else null
  };
  std::vector<Member> members;
  Json top;
  std::string error;
  const bool parsed = ParseJsonMembers(
      text,
      [&](const std::string& key, Json&& value) {
        Member m{key, {}, nullptr};
        if (!ToValue(value, m.value)) m.unsupported = TypeName(value);
        members.push_back(std::move(m));
      },
      top, &error);
  if (!parsed) {
    problem = "not valid JSON (" + error + ")";
    return false;
  }
  if (!top.is_object()) {
    problem = std::string("the top level is ") + JsonTypeName(top) + ", not an object";
    return false;
  }
  // Key order, with a repeated key's last value winning (as a parsed JSON object has it); the
  // first fault reported is that of the first key in this order.
  auto byKey = [](const Member& a, const Member& b) { return a.key < b.key; };
  if (!std::is_sorted(members.begin(), members.end(), byKey))
    std::stable_sort(members.begin(), members.end(), byKey);
  int bad = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    Member& m = members[i];
    if (i + 1 < members.size() && members[i + 1].key == m.key) continue;
    if (!m.unsupported) {
      out.emplace_hint(out.end(), std::move(m.key), std::move(m.value));
    } else if (bad++ == 0) {
      problem = "key \"" + m.key + "\" holds " + m.unsupported;
    }
  }
  if (bad > 1) problem += " (and " + std::to_string(bad - 1) + " more unsupported values)";
  return bad == 0;
}

std::string Excerpt(std::string_view text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (out.size() >= limit) {
      out += "...";
      break;
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string CountOf(size_t n, std::string_view one, std::string_view many) {
  if (n == 0) return "no " + std::string(many);
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string SerialiseEntries(const Entries& entries) {
  std::string text = "{";
  bool first = true;
  for (const auto& [key, value] : entries) {
    text += first ? "\n  " : ",\n  ";
    first = false;
    text += QuoteJson(key);
    text += ": ";
    if (auto* i = std::get_if<int>(&value)) {
      text += std::to_string(*i);
    } else if (auto* f = std::get_if<float>(&value)) {
      text += FloatText(*f);
    } else {
      text += QuoteJson(std::get<std::string>(value));
    }
  }
  text += first ? "}\n" : "\n}\n";
  return text;
}

}  // namespace prefs_detail

namespace {
constexpr const char* kFileName = "prefs.json";
// Far above any real store (the player record included); a larger file is not read, and, like
// any file that cannot be read, never overwritten.
constexpr size_t kMaxFileBytes = 16u << 20;

// Moves a file that could not be used out of the way, keeping it for inspection.
std::string SetAside(const std::string& path) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string base = path + ".bad-" + stamp;
  std::string target = base;
  struct stat st {};
  for (int n = 2; ::lstat(target.c_str(), &st) == 0 && n < 1000; ++n)
    target = base + "-" + std::to_string(n);
  if (std::rename(path.c_str(), target.c_str()) != 0) return {};
  return target;
}
}  // namespace

PreferenceStore::PreferenceStore(std::string folder)
    : folder_(std::move(folder)), path_(folder_ + "/" + kFileName) {
  Reload();
}

std::unique_ptr<PreferenceStore> PreferenceStore::MakeDefault(World& world) {
  return std::make_unique<PreferenceStore>(world.Service<DataFolder>().Path());
}

void PreferenceStore::Reload() {
  values_.clear();
  savingDisabled_ = false;
  std::string text, error;
  switch (ReadWholeFile(path_, kMaxFileBytes, text, &error)) {
    case FileRead::Missing:
      return;  // first run
    case FileRead::Failed:
      // The file may hold the player's whole record; a save would replace it with what little
      // this run knows, so nothing is written until it can be read again.
      savingDisabled_ = true;
      Log::Warning("preferences: cannot read " + path_ + " (" + error +
                   "); starting with no saved preferences, and saving is off for this run so "
                   "the file is left as it is");
      return;
    case FileRead::Ok:
      break;
  }
  std::string problem;
  if (prefs_detail::ParseEntries(text, values_, problem)) return;
  std::string aside = SetAside(path_);
  std::string where = aside.empty() ? " (could not move it aside)" : "; kept it as " + aside;
  Log::Warning("preferences: " + path_ + " is damaged: " + prefs_detail::Excerpt(problem) +
               "; kept " + prefs_detail::CountOf(values_.size(), "valid entry", "valid entries") +
               where);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), Value(value));
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    Log::Warning("preferences: refused a non-finite value for \"" + std::string(key) + "\"");
    return;
  }
  values_.insert_or_assign(std::string(key), Value(value));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), Value(std::string(value)));
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.count(key) != 0; }

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void PreferenceStore::DeleteAll() { values_.clear(); }

std::string PreferenceStore::Serialise() const { return prefs_detail::SerialiseEntries(values_); }

bool PreferenceStore::Save() {
  // Already said when loading; the pause and quit saves stay quiet.
  if (savingDisabled_) return false;
  std::string error;
  if (!DataFolder::MakeDirectories(folder_, &error) ||
      !WriteFileAtomically(path_, Serialise(), &error)) {
    Log::Error("preferences: save failed: " + error);
    return false;
  }
  EventLog::Emit("saved", Json{{"file", kFileName}});
  return true;
}

}  // namespace cubby
