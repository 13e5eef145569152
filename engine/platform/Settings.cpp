// Layered JSON settings and the content folder.
#include "engine/platform/Settings.h"

#include <cstdlib>
#include <filesystem>

#include "engine/json/JsonReader.h"
#include "engine/log/Log.h"
#include "engine/platform/SettingsSchema.h"

#ifndef CUBBY_DEFAULT_CONTENT_DIR
#define CUBBY_DEFAULT_CONTENT_DIR "content"
#endif

namespace cubby {

namespace {
// Merging {"window":{"width":800}} into a window of 540 by 960 gives 800 by 960. A key that into
// lacks is created as null by operator[], which is not an object, so the recursive call simply
// assigns the new value. Arrays are replaced whole.
void Merge(Json& into, const Json& from) {
  if (!into.is_object() || !from.is_object()) {
    into = from;
    return;
  }
  for (auto it = from.begin(); it != from.end(); ++it) Merge(into[it.key()], it.value());
}

// On failure, why is a phrase that reads on from the file name in the caller's warning, and out
// may already hold a parsed value that is not an object, so it must not be used.
bool LoadObject(const std::string& file, Json& out, std::string& why) {
  std::string text;
  if (!ReadFileLimited(file, Settings::kMaxFileBytes, text, &why)) return false;
  std::string error;
  if (!ParseJson(text, out, &error)) {
    why = "is not valid JSON (" + error + ")";
    return false;
  }
  if (!out.is_object()) {
    why = "is not a JSON object";
    return false;
  }
  return true;
}

// Warns about unknown keys and drops bad values of doc, so what lies below stays in force.
void Validate(const std::string& file, Json& doc, const Json& below) {
  JsonReader reader(file, JsonReader::Severity::Warning);
  settings_detail::Validate(doc, below, reader);
  for (const std::string& w : reader.warnings()) Log::Warning("settings: " + w);
}

// An empty string means no override is set.
std::string& ContentOverride() {
  static std::string folder;
  return folder;
}
}  // namespace

// The overlay name is empty, so Load cannot return false here and its result needs no check.
std::unique_ptr<Settings> Settings::MakeDefault(World&) {
  auto settings = std::make_unique<Settings>();
  settings->Load(ContentFolder::File("settings.json"), "");
  return settings;
}

bool Settings::Load(const std::string& baseFile, const std::string& overlayFile,
                    std::string* error) {
  // Built up locally and moved into root_ only at the end, so a false return leaves the earlier
  // settings untouched.
  Json merged = Json::object();
  if (!baseFile.empty()) {
    Json base;
    std::string why;
    if (LoadObject(baseFile, base, why)) {
      Validate(baseFile, base, Json::object());
      merged = std::move(base);
    } else
      Log::Warning("settings: " + baseFile + " " + why + "; using built-in defaults");
  }
  if (!overlayFile.empty()) {
    std::error_code ec;
    // An error while querying the path also counts as the file not existing.
    if (!std::filesystem::exists(overlayFile, ec)) {
      if (error) *error = "settings file '" + overlayFile + "' does not exist";
      return false;
    }
    Json overlay;
    std::string why;
    if (LoadObject(overlayFile, overlay, why)) {
      // Must come before the merge: a bad value is dropped from the overlay here, so it cannot
      // overwrite the good one in merged.
      Validate(overlayFile, overlay, merged);
      Merge(merged, overlay);
    } else
      Log::Warning("settings: " + overlayFile + " " + why + "; ignored");
  }
  root_ = std::move(merged);
  return true;
}

void Settings::Set(const Json& all) { root_ = all.is_object() ? all : Json::object(); }

void Settings::SetValue(std::string_view path, const Json& value) {
  Json* node = &root_;
  while (true) {
    size_t dot = path.find('.');
    std::string key(path.substr(0, dot));
    // Anything on the way that is not an object is replaced and its old value lost: setting
    // "window.width" while "window" holds a number discards that number. This also turns the null
    // that operator[] makes for a new key into an object.
    if (!node->is_object()) *node = Json::object();
    if (dot == std::string_view::npos) {
      (*node)[key] = value;
      return;
    }
    node = &(*node)[key];
    path = path.substr(dot + 1);
  }
}

// An empty path gives the whole tree. The reference points into root_ or to a shared null, so it
// should not be kept across a call that changes the settings.
const Json& Settings::Get(std::string_view path) const {
  static const Json null;
  const Json* node = &root_;
  while (!path.empty()) {
    size_t dot = path.find('.');
    std::string key(path.substr(0, dot));
    if (!node->is_object()) return null;
    auto it = node->find(key);
    if (it == node->end()) return null;
    node = &*it;
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return *node;
}

std::string Settings::GetString(std::string_view path, std::string_view fallback) const {
  const Json& v = Get(path);
  return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

double Settings::GetNumber(std::string_view path, double fallback) const {
  const Json& v = Get(path);
  // Integers are accepted here as well, so a stored 1 reads as 1.0.
  return v.is_number() ? v.get<double>() : fallback;
}

int Settings::GetInt(std::string_view path, int fallback) const {
  const Json& v = Get(path);
  // A number stored as floating point is not rounded: 540.0 gives the fallback.
  return v.is_number_integer() ? v.get<int>() : fallback;
}

bool Settings::GetBool(std::string_view path, bool fallback) const {
  const Json& v = Get(path);
  return v.is_boolean() ? v.get<bool>() : fallback;
}

// The override wins over the environment variable, which wins over the build's folder. The choice
// is made afresh on each call, so a later SetOverride affects only paths asked for afterwards.
std::string ContentFolder::Path() {
  if (!ContentOverride().empty()) return ContentOverride();
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("CUBBY_CONTENT_DIR"); env && *env) return env;
  return CUBBY_DEFAULT_CONTENT_DIR;
}

std::string ContentFolder::File(std::string_view relative) {
  return Path() + "/" + std::string(relative);
}

// Passing an empty folder removes the override.
void ContentFolder::SetOverride(std::string folder) { ContentOverride() = std::move(folder); }

}  // namespace cubby
