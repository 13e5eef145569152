// Session settings: content/settings.json with an optional file layered over it, read by path
// ("window.width"), and the location of the shipped content folder.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/json/Json.h"

namespace cubby {

class World;

// The settings of one session, a world service (world.Service<Settings>()). Whoever makes the
// world loads them (the program: the shipped file and --settings) and provides them; a world
// given none reads the shipped content/settings.json on first use.
class Settings {
 public:
  // The largest settings file read; a larger one is treated like a malformed one.
  static constexpr size_t kMaxFileBytes = size_t{1} << 20;

  // Empty: every getter gives its fallback.
  Settings() = default;
  explicit Settings(const Json& all) { Set(all); }
  // The world's settings when none were provided: the shipped file, no overlay.
  static std::unique_ptr<Settings> MakeDefault(World& world);

  // Loads the base file, then deep-merges the overlay over it (objects merge key by key, other
  // values replace). A missing or malformed base file (not JSON, not an object, nested deeper
  // than kMaxJsonDepth, larger than kMaxFileBytes, a directory or a device) logs a warning and
  // leaves the built-in defaults; such an overlay logs a warning and is ignored. Each file is
  // checked against the settings the program knows (SettingsSchema.cpp): a key it does not know
  // is warned about by name; a value of the wrong type or out of range (a window width of 0, a
  // title that is a number) is warned about by name and dropped, so the base file's value, or
  // the built-in default, stays. Returns false only when a named overlay file does not exist (a
  // bad argument for the caller to report).
  bool Load(const std::string& baseFile, const std::string& overlayFile,
            std::string* error = nullptr);
  // Replaces everything (tests).
  void Set(const Json& all);
  // Sets one value by dotted path, creating objects on the way (command-line overrides).
  void SetValue(std::string_view path, const Json& value);
  // The value at a dotted path, or null when absent.
  const Json& Get(std::string_view path) const;
  std::string GetString(std::string_view path, std::string_view fallback = {}) const;
  double GetNumber(std::string_view path, double fallback) const;
  int GetInt(std::string_view path, int fallback) const;
  bool GetBool(std::string_view path, bool fallback) const;
  const Json& All() const { return root_; }

 private:
  Json root_ = Json::object();
};

// The shipped content folder: $CUBBY_CONTENT_DIR when set, else the folder the build names.
class ContentFolder {
 public:
  static std::string Path();
  // Path() joined with a relative file name ("levels/level01.json").
  static std::string File(std::string_view relative);
  static void SetOverride(std::string folder);
};

}  // namespace cubby
