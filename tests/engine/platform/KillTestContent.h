// The contents the kill test's writer alternates between, and the check that a file holds
// exactly one of them. Shared by prefs_writer and the test so both agree on the shapes.
#pragma once

#include <string>

#include "engine/platform/PreferenceStore.h"

namespace cubby::killtest {

inline constexpr const char* kGenerationKey = "generation";

// Even generations ("old") have many short entries; odd ones ("new") fewer, longer entries, so a
// mix of the two or a cut-off file cannot pass for either.
inline int EntryCount(int generation) { return generation % 2 == 0 ? 300 : 120; }
inline std::string Text(int generation, int i) {
  return std::string(generation % 2 == 0 ? 20 : 400, static_cast<char>('a' + i % 26)) + "-" +
         std::to_string(generation);
}

inline void Fill(PreferenceStore& store, int generation) {
  store.DeleteAll();
  store.SetInt(kGenerationKey, generation);
  for (int i = 0; i < EntryCount(generation); ++i) {
    std::string k = std::to_string(i);
    store.SetInt("i" + k, generation);
    store.SetFloat("f" + k, static_cast<float>(generation) + 0.5f);
    store.SetString("s" + k, Text(generation, i));
  }
}

// Empty when store holds exactly the content of one generation; otherwise what is wrong.
inline std::string Check(const PreferenceStore& store) {
  int generation = store.GetInt(kGenerationKey, -1);
  if (generation < 0) return "no generation entry";
  size_t expected = 1 + 3 * static_cast<size_t>(EntryCount(generation));
  if (store.Entries().size() != expected)
    return "generation " + std::to_string(generation) + " has " +
           std::to_string(store.Entries().size()) + " entries, expected " +
           std::to_string(expected);
  for (int i = 0; i < EntryCount(generation); ++i) {
    std::string k = std::to_string(i);
    if (store.GetInt("i" + k, -1) != generation ||
        store.GetFloat("f" + k) != static_cast<float>(generation) + 0.5f ||
        store.GetString("s" + k) != Text(generation, i))
      return "entry " + k + " does not belong to generation " + std::to_string(generation);
  }
  return {};
}

}  // namespace cubby::killtest
