// Kills a process that keeps saving preferences at random moments and checks that the file left
// behind is always one whole save, never a mix or a cut-off.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include "engine/log/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/KillTestContent.h"
#include "tests/engine/platform/TempFolder.h"

extern char** environ;

namespace cubby {
namespace {

TEST(PreferenceKill, AKilledSaveLeavesOneWholeGeneration) {
  testing::TempFolder dir;
  {
    PreferenceStore seed(dir.path());
    killtest::Fill(seed, 0);
    ASSERT_TRUE(seed.Save());
  }
  std::mt19937 rng(20240611);
  // Up to a few milliseconds: long enough that most kills land in a save, short enough that
  // the whole test stays within a few seconds.
  std::uniform_int_distribution<int> delayMicros(0, 6000);
  std::set<int> generationsSeen;
  const int kKills = 200;
  for (int kill = 0; kill < kKills; ++kill) {
    std::string folder = dir.path();
    char* argv[] = {const_cast<char*>(CUBBY_PREFS_WRITER), folder.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, CUBBY_PREFS_WRITER, nullptr, nullptr, argv, environ), 0);
    ::usleep(static_cast<useconds_t>(delayMicros(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "the writer stopped by itself (exit " << WEXITSTATUS(status) << ") on kill " << kill;

    int warnings = Log::Count(LogLevel::Warning);
    PreferenceStore store(dir.path());
    ASSERT_EQ(Log::Count(LogLevel::Warning), warnings) << "prefs.json was damaged on kill " << kill;
    std::string fault = killtest::Check(store);
    ASSERT_EQ(fault, "") << "on kill " << kill;
    generationsSeen.insert(store.GetInt(killtest::kGenerationKey));
  }
  // The writer must really have been saving between kills, or the test proved nothing.
  EXPECT_GT(generationsSeen.size(), 10u);
}

}  // namespace
}  // namespace cubby
