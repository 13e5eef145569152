// The tolerant reader every JSON document of the program goes through: it reads a file with a
// size cap, parses it with the nesting limit, and walks the value with typed checks that record
// one message per fault, each naming the file and the field:
//
//   level03.json: walls[2].size: expected a list of 3 numbers, found a number
//
// Faults are errors or warnings as the reader is told (a level with a bad field is unusable; a
// settings file with one keeps its default and goes on); unknown keys are always warnings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"

namespace cubby {

class JsonReader {
 public:
  enum class Severity { Error, Warning };

  // label names the document in every message (a file name, "settings: prefs.json", ...); an
  // empty label leaves messages as "path: message".
  explicit JsonReader(std::string label, Severity faults = Severity::Error);

  // Reads the file at path (at most maxBytes) and parses it into out. On failure records one
  // fault, "label: cannot be read: ...", "label: is larger than the limit of 1 MiB" or
  // "label: not valid JSON (...)", and returns false.
  bool Load(const std::string& path, size_t maxBytes, Json& out);
  // Parses text into out; on failure records "label: not valid JSON (...)" and returns false.
  bool Parse(std::string_view text, Json& out);

  // Records a message. path may be empty for the document as a whole.
  void Error(std::string_view path, std::string_view message);
  void Warning(std::string_view path, std::string_view message);
  // Records a message at the reader's fault severity.
  void Fault(std::string_view path, std::string_view message);
  // "label: path: message".
  std::string Format(std::string_view path, std::string_view message) const;

  // Paths: Key("walls[2]", "size") is "walls[2].size", Index("walls", 2) is "walls[2]".
  static std::string Key(std::string_view path, std::string_view key);
  static std::string Index(std::string_view path, size_t index);

  // The member key of obj (an object), or null; a missing required member is a fault.
  const Json* Member(const Json& obj, std::string_view path, std::string_view key,
                     bool required = false);
  // Warns "path.key: unknown field (ignored)" for each key of obj not in known.
  void CheckKeys(const Json& obj, std::string_view path,
                 std::initializer_list<std::string_view> known);

  // Typed checks of one value. Each returns the value, or nullopt after recording a fault
  // "expected ..., found ..."; then, when given, is appended ("; using 1").
  bool Object(const Json& j, std::string_view path, std::string_view then = {});
  std::optional<double> Number(const Json& j, std::string_view path, std::string_view then = {});
  // A finite number in [min, max].
  std::optional<double> Number(const Json& j, std::string_view path, double min, double max,
                               std::string_view then = {});
  // A whole number in [min, max] (2.0 counts; 2.5 does not).
  std::optional<int64_t> Integer(const Json& j, std::string_view path, int64_t min, int64_t max,
                                 std::string_view then = {});
  std::optional<bool> Bool(const Json& j, std::string_view path, std::string_view then = {});
  std::optional<std::string> String(const Json& j, std::string_view path, bool nonEmpty = false,
                                    std::string_view then = {});
  // A list of at most maxEntries entries.
  bool List(const Json& j, std::string_view path, size_t maxEntries, std::string_view then = {});

  // Calls each(entry, entryPath) for every entry of the list member obj[key]. A missing list is
  // empty (a fault when required); a list longer than maxEntries is one fault and is not read.
  template <typename F>
  void ForEach(const Json& obj, std::string_view path, std::string_view key, bool required,
               size_t maxEntries, F each) {
    const Json* list = Member(obj, path, key, required);
    if (!list) return;
    std::string listPath = Key(path, key);
    if (!List(*list, listPath, maxEntries)) return;
    for (size_t i = 0; i < list->size(); ++i) each((*list)[i], Index(listPath, i));
  }

  const std::string& label() const { return label_; }
  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  std::vector<std::string> TakeErrors() { return std::move(errors_); }
  std::vector<std::string> TakeWarnings() { return std::move(warnings_); }

 private:
  void Record(Severity severity, std::string_view path, std::string_view message);
  std::string Then(std::string message, std::string_view then) const;

  std::string label_;
  Severity faults_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
};

}  // namespace cubby
