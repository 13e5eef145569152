// The player's small saved settings and progress: typed values under string keys, kept in one
// JSON file (prefs.json) in the data folder and replaced atomically on every save.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace cubby {

class World;

// An in-memory table of int, float and text values backed by <folder>/prefs.json.
//
// The file is a JSON object key -> value: ints are JSON integers, floats are JSON numbers always
// written with a decimal point or exponent (so they read back as floats), text is a JSON string.
//
// Loading never stops the game. A missing file starts the store empty without a word. A file that
// cannot be used as it is (empty, truncated, not JSON, not a JSON object, or holding values of
// other types such as booleans, null, arrays or out-of-range numbers) is renamed aside to
// prefs.json.bad-<UTC timestamp> for inspection and one warning is logged; the store then keeps
// every valid entry of an object file and drops only the bad ones (a file that is not an object
// at all leaves it empty).
//
// Values are typed: a getter whose type differs from the stored value's returns its default.
// Not thread-safe; the game uses it from the main loop.
class PreferenceStore {
 public:
  using Value = std::variant<int, float, std::string>;

  // A store backed by folder/prefs.json; loads it at once (see the class comment). The folder is
  // created by Save when missing, not here.
  explicit PreferenceStore(std::string folder);

  // The world's store when none was provided: the one in the world's data folder
  // (world.Service<DataFolder>()), loaded now. The app's pause and quit handling saves the
  // world's store when the session used it.
  static std::unique_ptr<PreferenceStore> MakeDefault(World& world);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // Store a value under key, replacing any value of any type. Changes reach the disk on Save.
  void SetInt(std::string_view key, int value);
  // A NaN or infinite value cannot be written as JSON: it is refused with a warning and the key
  // keeps its previous value.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every entry to prefs.json atomically: the text goes to prefs.json.tmp, is flushed and
  // synced, then renamed over prefs.json and the folder is synced, so a crash at any moment leaves
  // either the previous or the new content whole. Emits the event "saved" {"file":"prefs.json"}
  // on success. On failure logs an error, leaves the previous file as it was and returns false.
  bool Save();

  // Re-reads the file, replacing the entries in memory (as the constructor does).
  void Reload();

  // True when the last load found a file it could not read; Save then writes nothing.
  bool SavingDisabled() const { return savingDisabled_; }

  // The backing file's path and the entries (for tools and tests).
  const std::string& FilePath() const { return path_; }
  const std::map<std::string, Value, std::less<>>& Entries() const { return values_; }

  // The file's text for the current entries (what Save writes).
  std::string Serialise() const;

 private:
  std::string folder_;
  std::string path_;
  std::map<std::string, Value, std::less<>> values_;
  bool savingDisabled_ = false;
};

}  // namespace cubby
