// The settings the program reads, with their types, ranges and built-in defaults.
#include "engine/platform/SettingsSchema.h"

#include <string_view>

namespace cubby::settings_detail {

namespace {

enum class Kind { Object, Integer, Number, Bool, String, NonEmptyString };

struct Setting {
  std::string_view path;
  Kind kind;
  // The default the program's readers fall back to (JSON text); unused for objects.
  std::string_view fallback = {};
  int64_t min = 0;
  int64_t max = 0;
  // A secret (a key, an id): a warning never shows the value that stays in force.
  bool secret = false;
};

// Every setting the program reads. A reader of a new setting adds it here, or loading warns that
// the key is unknown. Window sizes are in screen pixels: below 64 nothing is legible, and above
// 4096 the GL drawable cannot be made on common drivers (the run would then lose its window).
constexpr Setting kSettings[] = {
    {"window", Kind::Object},
    {"window.width", Kind::Integer, "540", 64, 4096},
    {"window.height", Kind::Integer, "960", 64, 4096},
    {"window.title", Kind::String, "\"cubby\""},
    {"ui", Kind::Object},
    {"ui.font", Kind::String, "\"\""},  // empty: the font fontconfig finds
    {"audio", Kind::Object},
    {"audio.enabled", Kind::Bool, "true"},
    {"defaultScene", Kind::NonEmptyString, "\"main\""},
    // Frames per second of real-time runs: 60 for a phone game, 30 to save battery.
    {"frameRate", Kind::Integer, "60", 1, 1000},
    {"store", Kind::Object},
    // The game's page in the app store, opened after a rating of four or five stars (http:,
    // https: or market:); empty: the page is not opened.
    {"store.pageAddress", Kind::String, "\"\""},
    {"sdk", Kind::Object},
    // Where remote configuration is fetched from (http:, https: or file:); empty: fetches fail.
    {"sdk.remoteConfigAddress", Kind::String, "\"\""},
    // Where analytics rows are posted (http: or https:); empty: analytics.jsonl only.
    {"sdk.collectorAddress", Kind::String, "\"\""},
    // Makes the analytics back-end's dependency check fail (to exercise the game's fallback).
    {"sdk.analyticsDependencyCheckFails", Kind::Bool, "false"},
    // The ad network's build settings (the SDK key, the three ad units) and its behaviour.
    {"ads", Kind::Object},
    {"ads.sdkKey", Kind::String, "\"\"", 0, 0, true},
    {"ads.interstitialAdUnitId", Kind::String, "\"\"", 0, 0, true},
    {"ads.rewardedAdUnitId", Kind::String, "\"\"", 0, 0, true},
    {"ads.bannerAdUnitId", Kind::String, "\"\"", 0, 0, true},
    // How loads and shows turn out: "rates" (by the rates below), "fill", "nofill",
    // "display-fail", "close-early"; empty: fill for headless runs, rates otherwise.
    {"ads.policy", Kind::String, "\"\""},
    {"ads.loadSeconds", Kind::Number, "1", 0, 600},
    {"ads.fillRate", Kind::Number, "0.9", 0, 1},
    {"ads.displayFailRate", Kind::Number, "0", 0, 1},
    {"ads.revenuePerImpression", Kind::Number, "0.004", 0, 1000},
    {"ads.bannerRevenuePerImpression", Kind::Number, "0.0005", 0, 1000},
    {"ads.bannerRefreshSeconds", Kind::Number, "30", 0, 3600},
    {"ads.adSeconds", Kind::Number, "5", 0, 600},
    {"ads.seed", Kind::Integer, "1", 0, 2147483647},
    {"device", Kind::Object},
    // Forces the network reachability the device reports: "none", "carrier" or "local";
    // empty: ask the system.
    {"device.reachability", Kind::String, "\"\""},
};

const Setting* Find(std::string_view path) {
  for (const Setting& s : kSettings)
    if (s.path == path) return &s;
  return nullptr;
}

// The value at a dotted path of doc, or null.
const Json* At(const Json& doc, std::string_view path) {
  const Json* node = &doc;
  while (!path.empty()) {
    size_t dot = path.find('.');
    if (!node->is_object()) return nullptr;
    auto it = node->find(path.substr(0, dot));
    if (it == node->end()) return nullptr;
    node = &*it;
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return node;
}

// Whether value suits setting; a fault is reported through reader with what stays in force.
bool Check(const Setting& setting, const Json& value, const std::string& path, const Json& below,
           JsonReader& reader) {
  if (setting.kind == Kind::Object) return reader.Object(value, path, "ignored");
  const Json* kept = At(below, setting.path);
  std::string then = setting.secret
                         ? std::string("keeping the value below")
                         : "keeping " + (kept ? DumpCompact(*kept) : std::string(setting.fallback));
  switch (setting.kind) {
    case Kind::Integer:
      return reader.Integer(value, path, setting.min, setting.max, then).has_value();
    case Kind::Number:
      return reader
          .Number(value, path, static_cast<double>(setting.min), static_cast<double>(setting.max),
                  then)
          .has_value();
    case Kind::Bool:
      return reader.Bool(value, path, then).has_value();
    case Kind::String:
      return reader.String(value, path, false, then).has_value();
    case Kind::NonEmptyString:
      return reader.String(value, path, true, then).has_value();
    case Kind::Object:
      break;
  }
  return true;
}

void ValidateObject(Json& object, const std::string& path, const Json& below, JsonReader& reader) {
  for (auto it = object.begin(); it != object.end();) {
    std::string key = JsonReader::Key(path, it.key());
    const Setting* setting = Find(key);
    if (!setting) {
      reader.Warning(key, "unknown setting (ignored)");
      ++it;
    } else if (!Check(*setting, *it, key, below, reader)) {
      it = object.erase(it);
    } else {
      if (setting->kind == Kind::Object) ValidateObject(*it, key, below, reader);
      ++it;
    }
  }
}

}  // namespace

void Validate(Json& doc, const Json& below, JsonReader& reader) {
  if (doc.is_object()) ValidateObject(doc, "", below, reader);
}

}  // namespace cubby::settings_detail
