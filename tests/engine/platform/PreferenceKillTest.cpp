// Kills a process that keeps saving preferences at random moments and checks that the file left
// behind is always one whole save, never a mix or a cut-off.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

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
  // Counted from the writer's first save: up to a few saves' worth, so kills land at every point
  // of a save while the whole test stays within a few seconds.
  std::uniform_int_distribution<int> delayMicros(0, 3000);
  const int kKills = 200;
  int lastGeneration = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    std::string folder = dir.path();
    char* argv[] = {const_cast<char*>(CUBBY_PREFS_WRITER), folder.data(), nullptr};
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, CUBBY_PREFS_WRITER, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    ASSERT_EQ(spawned, 0);
    char byte = 0;
    ssize_t got = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    if (got == 1) ::usleep(static_cast<useconds_t>(delayMicros(rng)));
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
    ASSERT_EQ(got, 1) << "the writer ended before its first save on kill " << kill;
    int generation = store.GetInt(killtest::kGenerationKey);
    // Every writer completed at least one save before it was killed, so the test really did
    // interrupt a store that was being saved.
    ASSERT_GT(generation, lastGeneration) << "on kill " << kill;
    lastGeneration = generation;
  }
}

// Two programs saving into one folder at the same time (a tool next to the game, or two copies
// started by mistake) must not trip over each other's temporary files: every save succeeds and
// the file is always one whole save.
TEST(PreferenceKill, TwoWritersOnOneFolderBothKeepSaving) {
  testing::TempFolder dir;
  std::string folder = dir.path();
  pid_t pids[2] = {0, 0};
  int ready[2][2];
  for (int w = 0; w < 2; ++w) {
    char* argv[] = {const_cast<char*>(CUBBY_PREFS_WRITER), folder.data(), nullptr};
    ASSERT_EQ(::pipe(ready[w]), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[w][1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ready[w][0]);
    ASSERT_EQ(posix_spawn(&pids[w], CUBBY_PREFS_WRITER, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[w][1]);
  }
  for (int w = 0; w < 2; ++w) {
    char byte = 0;
    EXPECT_EQ(::read(ready[w][0], &byte, 1), 1) << "writer " << w << " never saved";
    ::close(ready[w][0]);
  }
  // A few hundred saves each, interleaved.
  ::usleep(400 * 1000);
  for (int w = 0; w < 2; ++w) {
    int status = 0;
    pid_t done = ::waitpid(pids[w], &status, WNOHANG);
    EXPECT_EQ(done, 0) << "writer " << w << " stopped (a save failed, exit "
                       << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
    if (done == 0) {
      ::kill(pids[w], SIGKILL);
      ::waitpid(pids[w], &status, 0);
    }
  }
  int warnings = Log::Count(LogLevel::Warning);
  PreferenceStore store(dir.path());
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings);
  EXPECT_EQ(killtest::Check(store), "");
}

}  // namespace
}  // namespace cubby
