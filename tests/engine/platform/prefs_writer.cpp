// Helper program for the kill test: saves a preference store over and over, alternating between
// two differently shaped contents ("old" on even generations, "new" on odd ones) in which every
// entry carries the same generation number, until it is killed. After its first save it writes one
// byte to stdout, so the test can time its kills from a point where saving is under way.
// Usage: prefs_writer <folder>
#include <unistd.h>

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
  bool first = true;
  for (;;) {
    ++generation;
    cubby::killtest::Fill(store, generation);
    if (!store.Save()) return 1;
    if (first) {
      first = false;
      if (::write(STDOUT_FILENO, "r", 1) != 1) return 1;
    }
  }
}
