// Helper program for the kill test: saves a preference store over and over, alternating between
// two differently shaped contents ("old" on even generations, "new" on odd ones) in which every
// entry carries the same generation number, until it is killed.
// Usage: prefs_writer <folder>
#include <cstdio>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/KillTestContent.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: prefs_writer <folder>\n");
    return 64;
  }
  cubby::PreferenceStore store(argv[1]);
  int generation = store.GetInt(cubby::killtest::kGenerationKey, -1);
  for (;;) {
    ++generation;
    cubby::killtest::Fill(store, generation);
    if (!store.Save()) return 1;
  }
}
