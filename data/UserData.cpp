// The player record: its stored form, tolerant reading, the load-time rule and saving.
#include "data/UserData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <variant>

#include "data/RecordTime.h"
#include "engine/json/Json.h"
#include "engine/json/OrderedJson.h"
#include "engine/log/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace cubby::data {

std::optional<UserData> UserData::current;
bool UserData::isLoaded = false;

namespace {

constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

PreferenceStore* gStore = nullptr;
UserData::Clock gClock;

int32_t PlusOne(int32_t v) { return v == std::numeric_limits<int32_t>::max() ? v : v + 1; }

const char* Kind(const Json& j) {
  switch (j.type()) {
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
    default:
      return "an unknown value";
  }
}

std::string Quoted(const std::string& s) { return DumpCompactOrdered(OrderedJson(s)); }

// Reads the fields of one JSON object, appending "path: message" for each fault.
class FieldReader {
 public:
  explicit FieldReader(std::vector<std::string>* faults) : faults_(faults) {}

  void Fault(const std::string& path, const std::string& message) {
    if (faults_) faults_->push_back(path.empty() ? message : path + ": " + message);
  }

  static std::string Key(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
  }
  static std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
  }

  // A whole number made to fit [min, max]: a fraction is cut off and a value beyond the range is
  // clamped, each with a fault. Anything that is not a number is refused (nullopt, with a fault
  // naming keeping).
  std::optional<int32_t> Integer(const Json& j, const std::string& path, int64_t min, int64_t max,
                                 int32_t keeping) {
    if (!j.is_number()) {
      Fault(path, std::string("expected a whole number, found ") + Kind(j) + "; keeping " +
                      std::to_string(keeping));
      return std::nullopt;
    }
    int64_t v = 0;
    if (j.is_number_unsigned()) {
      uint64_t u = j.get<uint64_t>();
      v = u > static_cast<uint64_t>(max) ? max + 1 : static_cast<int64_t>(u);  // clamped below
    } else if (j.is_number_integer()) {
      v = j.get<int64_t>();
    } else {
      double d = j.get<double>();
      if (std::isnan(d)) {
        Fault(path, "expected a whole number, found NaN; keeping " + std::to_string(keeping));
        return std::nullopt;
      }
      if (d < static_cast<double>(min)) {
        v = min - 1;
      } else if (d > static_cast<double>(max)) {
        v = max + 1;
      } else {
        double whole = std::trunc(d);
        if (whole != d) Fault(path, "not a whole number; using " + std::to_string(int64_t(whole)));
        v = static_cast<int64_t>(whole);
      }
    }
    if (v < min) {
      Fault(path, "below the smallest allowed value; using " + std::to_string(min));
      v = min;
    } else if (v > max) {
      Fault(path, "beyond the largest allowed value; using " + std::to_string(max));
      v = max;
    }
    return static_cast<int32_t>(v);
  }

  void Int(const Json& obj, const std::string& path, std::string_view key, int32_t& field,
           int64_t min = kMin32, int64_t max = kMax32) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (auto v = Integer(*it, Key(path, key), min, max, field)) field = *v;
  }

  void Bool(const Json& obj, const std::string& path, std::string_view key, bool& field) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (it->is_boolean()) {
      field = it->get<bool>();
      return;
    }
    Fault(Key(path, key), std::string("expected true or false, found ") + Kind(*it) + "; keeping " +
                              (field ? "true" : "false"));
  }

  // nullIsAbsent: a null reads as the empty text without a fault.
  void Text(const Json& obj, const std::string& path, std::string_view key, std::string& field,
            bool nullIsAbsent = false) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (it->is_string()) {
      field = it->get<std::string>();
      return;
    }
    if (nullIsAbsent && it->is_null()) {
      field.clear();
      return;
    }
    Fault(Key(path, key),
          std::string("expected a string, found ") + Kind(*it) + "; keeping " + Quoted(field));
  }

  // The list obj[key], or null (with a fault when it is there but not a list).
  const Json* List(const Json& obj, const std::string& path, std::string_view key) {
    auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    if (it->is_array()) return &*it;
    Fault(Key(path, key),
          std::string("expected a list, found ") + Kind(*it) + "; keeping it empty");
    return nullptr;
  }

 private:
  std::vector<std::string>* faults_;
};

// Keeps text aside under the first free kept-aside key (or the one that already holds this very
// text); once every slot is used, the newest slot is replaced so the oldest copies stay. Returns
// the key used.
std::string KeepAside(PreferenceStore& store, const std::string& text) {
  std::string key;
  for (int slot = 1; slot <= UserData::kKeptAsideSlots; ++slot) {
    key = std::string(UserData::kKeptAsideKey);
    if (slot > 1) key += "." + std::to_string(slot);
    if (!store.HasKey(key)) break;
    auto it = store.Entries().find(key);
    if (const auto* kept = std::get_if<std::string>(&it->second); kept && *kept == text) return key;
  }
  store.SetString(key, text);
  return key;
}

// The stored value under "user_data" as text, with whether it was text at all.
std::optional<std::string> StoredText(const PreferenceStore& store, bool& notText) {
  notText = false;
  auto it = store.Entries().find(UserData::kStoreKey);
  if (it == store.Entries().end()) return std::nullopt;
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  notText = true;
  if (const auto* i = std::get_if<int>(&it->second)) return std::to_string(*i);
  return DumpCompact(Json(std::get<float>(it->second)));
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

// The JSON parser refuses a whole document over one number beyond the range of a double
// ("coin":1e400). Such numbers are replaced by the largest double of their sign, so the record
// is read field by field and the field is clamped like any other number too large for it.
std::string ClampHugeNumbers(std::string_view text) {
  std::string out;
  size_t copied = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) continue;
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
    i = end - 1;
  }
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

bool IsBlank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

std::string UserData::Serialise() const {
  OrderedJson counters = OrderedJson::array();
  for (const RewardedAdCounter& c : rewardedAdCounters) {
    OrderedJson entry = OrderedJson::object();
    entry["id"] = c.id;
    entry["count"] = c.count;
    counters.push_back(std::move(entry));
  }
  OrderedJson temp = OrderedJson::object();
  temp["eventLoggedDayActive"] = tempData.eventLoggedDayActive;

  OrderedJson doc = OrderedJson::object();
  doc["activeCount"] = activeCount;
  doc["name"] = name;
  doc["level"] = level;
  doc["coin"] = coin;
  doc["dayActive"] = dayActive;
  doc["session"] = session;
  doc["fullAdsCount"] = fullAdsCount;
  doc["rewardAdsCount"] = rewardAdsCount;
  doc["removedAds"] = removedAds;
  doc["rated"] = rated;
  doc["lastActiveTime"] = lastActiveTime;
  doc["rewardedAdCounters"] = std::move(counters);
  doc["tempData"] = std::move(temp);
  return DumpCompactOrdered(doc);
}

std::optional<UserData> UserData::Parse(std::string_view text, std::vector<std::string>* faults) {
  FieldReader r(faults);
  Json doc;
  std::string error;
  if (!ParseJson(ClampHugeNumbers(text), doc, &error)) {
    r.Fault("", "not valid JSON (" + error + ")");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    r.Fault("", std::string("expected an object, found ") + Kind(doc));
    return std::nullopt;
  }
  UserData u;
  const std::string top;
  r.Int(doc, top, "activeCount", u.activeCount);
  r.Text(doc, top, "name", u.name);
  r.Int(doc, top, "level", u.level, 1);
  r.Int(doc, top, "coin", u.coin, 0);
  r.Int(doc, top, "dayActive", u.dayActive, 0);
  r.Int(doc, top, "session", u.session, 0);
  r.Int(doc, top, "fullAdsCount", u.fullAdsCount, 0);
  r.Int(doc, top, "rewardAdsCount", u.rewardAdsCount, 0);
  r.Bool(doc, top, "removedAds", u.removedAds);
  r.Bool(doc, top, "rated", u.rated);
  r.Text(doc, top, "lastActiveTime", u.lastActiveTime, /*nullIsAbsent=*/true);

  if (const Json* list = r.List(doc, top, "rewardedAdCounters")) {
    for (size_t i = 0; i < list->size(); ++i) {
      const Json& entry = (*list)[i];
      std::string path = FieldReader::Index("rewardedAdCounters", i);
      if (!entry.is_object()) {
        r.Fault(path, std::string("expected an object, found ") + Kind(entry) + "; left out");
        continue;
      }
      RewardedAdCounter c;
      r.Text(entry, path, "id", c.id);
      r.Int(entry, path, "count", c.count);
      u.rewardedAdCounters.push_back(std::move(c));
    }
  }

  if (auto it = doc.find("tempData"); it != doc.end()) {
    if (!it->is_object()) {
      r.Fault("tempData",
              std::string("expected an object, found ") + Kind(*it) + "; keeping a new one");
    } else if (const Json* days = r.List(*it, "tempData", "eventLoggedDayActive")) {
      for (size_t i = 0; i < days->size(); ++i) {
        std::string path = FieldReader::Index("tempData.eventLoggedDayActive", i);
        const Json& day = (*days)[i];
        if (!day.is_number()) {
          r.Fault(path, std::string("expected a whole number, found ") + Kind(day) + "; left out");
          continue;
        }
        if (auto v = r.Integer(day, path, kMin32, kMax32, 0))
          u.tempData.eventLoggedDayActive.push_back(*v);
      }
    }
  }
  return u;
}

void UserData::OnAfterDeserialize() {
  session = PlusOne(session);
  if (auto last = ParseUtcTime(lastActiveTime)) {
    using std::chrono::days;
    using std::chrono::floor;
    if (floor<days>(*last) != floor<days>(Now())) dayActive = PlusOne(dayActive);
  } else if (dayActive == 0) {
    dayActive = 1;
  }
}

void UserData::OnBeforeSerialize() { lastActiveTime = FormatUtcTime(Now()); }

bool UserData::Load(bool forceReload) {
  if (isLoaded && !forceReload) return false;
  PreferenceStore& store = Store();
  bool notText = false;
  std::optional<std::string> text = StoredText(store, notText);
  std::optional<UserData> record;
  if (text && !IsBlank(*text)) {
    std::vector<std::string> faults;
    if (notText) {
      faults.push_back("the preference \"" + std::string(kStoreKey) +
                       "\" holds a number, not the record's text");
    } else {
      record = Parse(*text, &faults);
    }
    if (!faults.empty()) {
      for (const std::string& f : faults) Log::Warning("player record: " + f);
      std::string key = KeepAside(store, *text);
      Log::Warning(
          "player record: kept the stored text (" + std::to_string(text->size()) +
          (text->size() == 1 ? " byte" : " bytes") + ") aside under the preference \"" + key +
          "\"" +
          (record ? "; went on with the fields that read correctly" : "; starting a new record"));
    }
  }
  current = record ? std::move(*record) : UserData{};
  current->OnAfterDeserialize();
  isLoaded = true;
  return true;
}

bool UserData::Save() {
  if (!current || !isLoaded) return false;
  current->OnBeforeSerialize();
  PreferenceStore& store = Store();
  store.SetString(kStoreKey, current->Serialise());
  return store.Save();
}

void UserData::SetStore(PreferenceStore* store) { gStore = store; }

PreferenceStore& UserData::Store() { return gStore ? *gStore : PreferenceStore::Default(); }

void UserData::SetClock(Clock clock) { gClock = std::move(clock); }

std::chrono::system_clock::time_point UserData::Now() {
  return gClock ? gClock() : std::chrono::system_clock::now();
}

void UserData::ResetForTesting() {
  current.reset();
  isLoaded = false;
  gStore = nullptr;
  gClock = nullptr;
}

}  // namespace cubby::data
