// The player record: its stored form, tolerant reading, the load-time rule and saving.
#include "data/UserData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>
#include <variant>

#include "data/RecordTime.h"
#include "engine/json/Json.h"
#include "engine/json/JsonReader.h"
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

std::string Quoted(const std::string& s) { return DumpCompactOrdered(OrderedJson(s)); }

// The record's lists are never added to by the game: a longer one is damage, not progress.
constexpr size_t kMaxListEntries = 10000;

// The shared reader's checks with the record's rules on top: a value that fails keeps the field
// as it is, and numbers are made to fit their field instead of being refused.
class FieldReader {
 public:
  JsonReader reader{"", JsonReader::Severity::Warning};

  // A whole number made to fit [min, max]: a fraction is cut off and a value beyond the range is
  // clamped, each with a fault. Anything that is not a number is refused (nullopt, with a fault
  // ending in then).
  std::optional<int32_t> Integer(const Json& j, const std::string& path, int64_t min, int64_t max,
                                 const std::string& then) {
    if (!j.is_number()) {
      reader.Warning(
          path, std::string("expected a whole number, found ") + JsonTypeName(j) + "; " + then);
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
        reader.Warning(path, "expected a whole number, found NaN; " + then);
        return std::nullopt;
      }
      if (d < static_cast<double>(min)) {
        v = min - 1;
      } else if (d > static_cast<double>(max)) {
        v = max + 1;
      } else {
        double whole = std::trunc(d);
        if (whole != d)
          reader.Warning(path, "not a whole number; using " + std::to_string(int64_t(whole)));
        v = static_cast<int64_t>(whole);
      }
    }
    if (v < min) {
      reader.Warning(path, "below the smallest allowed value; using " + std::to_string(min));
      v = min;
    } else if (v > max) {
      reader.Warning(path, "beyond the largest allowed value; using " + std::to_string(max));
      v = max;
    }
    return static_cast<int32_t>(v);
  }

  void Int(const Json& obj, const std::string& path, std::string_view key, int32_t& field,
           int64_t min = kMin32, int64_t max = kMax32) {
    if (const Json* j = reader.Member(obj, path, key))
      if (auto v =
              Integer(*j, JsonReader::Key(path, key), min, max, "keeping " + std::to_string(field)))
        field = *v;
  }

  void Bool(const Json& obj, const std::string& path, std::string_view key, bool& field) {
    if (const Json* j = reader.Member(obj, path, key))
      if (auto v =
              reader.Bool(*j, JsonReader::Key(path, key), field ? "keeping true" : "keeping false"))
        field = *v;
  }

  // nullIsAbsent: a null reads as the empty text without a fault.
  void Text(const Json& obj, const std::string& path, std::string_view key, std::string& field,
            bool nullIsAbsent = false) {
    const Json* j = reader.Member(obj, path, key);
    if (!j) return;
    if (nullIsAbsent && j->is_null()) {
      field.clear();
      return;
    }
    if (auto v = reader.String(*j, JsonReader::Key(path, key), false, "keeping " + Quoted(field)))
      field = std::move(*v);
  }

  // The list obj[key], or null (with a fault when it is there but not a list, or too long).
  const Json* List(const Json& obj, const std::string& path, std::string_view key) {
    const Json* j = reader.Member(obj, path, key);
    if (!j || !reader.List(*j, JsonReader::Key(path, key), kMaxListEntries, "keeping it empty"))
      return nullptr;
    return j;
  }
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
  FieldReader r;
  auto done = [&](std::optional<UserData> result) {
    if (faults)
      for (std::string& w : r.reader.TakeWarnings()) faults->push_back(std::move(w));
    return result;
  };
  Json doc;
  if (!r.reader.Parse(ClampOutOfRangeNumbers(text), doc) || !r.reader.Object(doc, ""))
    return done(std::nullopt);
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
      std::string path = JsonReader::Index("rewardedAdCounters", i);
      if (!r.reader.Object(entry, path, "left out")) continue;
      RewardedAdCounter c;
      r.Text(entry, path, "id", c.id);
      r.Int(entry, path, "count", c.count);
      u.rewardedAdCounters.push_back(std::move(c));
    }
  }

  if (const Json* temp = r.reader.Member(doc, top, "tempData");
      temp && r.reader.Object(*temp, "tempData", "keeping a new one")) {
    if (const Json* days = r.List(*temp, "tempData", "eventLoggedDayActive")) {
      for (size_t i = 0; i < days->size(); ++i) {
        std::string path = JsonReader::Index("tempData.eventLoggedDayActive", i);
        if (auto v = r.Integer((*days)[i], path, kMin32, kMax32, "left out"))
          u.tempData.eventLoggedDayActive.push_back(*v);
      }
    }
  }
  return done(u);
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
      // A damaged list can give thousands of faults: the first few say what is wrong.
      constexpr size_t kLoggedFaults = 10;
      for (size_t i = 0; i < faults.size() && i < kLoggedFaults; ++i)
        Log::Warning("player record: " + faults[i]);
      if (faults.size() > kLoggedFaults)
        Log::Warning("player record: and " + std::to_string(faults.size() - kLoggedFaults) +
                     " more faults like these");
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

bool UserData::HasStore() { return gStore != nullptr; }

PreferenceStore& UserData::Store() {
  if (!gStore) {
    std::fputs(
        "UserData: the player record has no preference store; the session's "
        "SerializeEventHandler sets its world's store, a test sets its own\n",
        stderr);
    std::abort();
  }
  return *gStore;
}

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
