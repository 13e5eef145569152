// The data folder lock: one holder at a time, across processes and within one, released on exit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/DataFolderLock.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

using testing::TempFolder;
using ::testing::HasSubstr;

// Runs TryAcquire on folder in a child process; returns 0 when it got the lock, 1 when the
// folder was busy, 2 on another failure.
int AcquireInChild(const std::string& folder) {
  pid_t pid = ::fork();
  if (pid == 0) {
    bool busy = false;
    std::string error;
    auto lock = DataFolderLock::TryAcquire(folder, &error, &busy);
    ::_exit(lock ? 0 : busy ? 1 : 2);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(DataFolderLock, OneHolderAtATimeAndTheSecondIsToldWho) {
  TempFolder dir;
  std::string error;
  bool busy = true;
  auto first = DataFolderLock::TryAcquire(dir.path(), &error, &busy);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_FALSE(busy);

  EXPECT_EQ(AcquireInChild(dir.path()), 1) << "another process sees the folder busy";
  auto second = DataFolderLock::TryAcquire(dir.path(), &error, &busy);
  EXPECT_EQ(second, nullptr) << "a second holder in the same process is refused too";
  EXPECT_TRUE(busy);
  EXPECT_THAT(error, HasSubstr("in use"));
  EXPECT_THAT(error, HasSubstr("process " + std::to_string(::getpid())));

  first.reset();
  EXPECT_EQ(AcquireInChild(dir.path()), 0) << "released when the holder goes";
  EXPECT_NE(DataFolderLock::TryAcquire(dir.path(), &error), nullptr);
}

TEST(DataFolderLock, AHolderThatDiesWithoutCleaningUpLeavesTheFolderFree) {
  TempFolder dir;
  pid_t pid = ::fork();
  if (pid == 0) {
    std::string error;
    auto lock = DataFolderLock::TryAcquire(dir.path(), &error);
    // Ends without running destructors, as a crash would.
    ::_exit(lock ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string error;
  EXPECT_NE(DataFolderLock::TryAcquire(dir.path(), &error), nullptr) << error;
}

// A crash in the middle of a save leaves its temporary file; the next run clears it, but never
// the file of a process still alive (a tool saving next to the game) nor anything else.
TEST(DataFolderLock, TakingItClearsTemporaryFilesOfDeadProcessesOnly) {
  TempFolder dir;
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string stale = "prefs.json.tmp-" + std::to_string(dead);
  const std::string live = "prefs.json.tmp-" + std::to_string(::getpid());
  const std::vector<std::string> kept = {live, "prefs.json", "notes.tmp-", "x.tmp-12ab",
                                         "prefs.json.bad-20260101T000000Z"};
  dir.Write(stale, "half a save");
  for (const std::string& name : kept) dir.Write(name, "x");
  std::string error;
  auto lock = DataFolderLock::TryAcquire(dir.path(), &error);
  ASSERT_NE(lock, nullptr) << error;
  EXPECT_FALSE(std::filesystem::exists(dir.File(stale)));
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
}

TEST(DataFolderLock, AFolderThatCannotHoldTheLockFileIsAnErrorNotBusy) {
  TempFolder dir;
  std::string error;
  bool busy = true;
  EXPECT_EQ(DataFolderLock::TryAcquire(dir.File("missing"), &error, &busy), nullptr);
  EXPECT_FALSE(busy);
  EXPECT_THAT(error, HasSubstr("cannot open the lock file"));
}

}  // namespace
}  // namespace cubby
