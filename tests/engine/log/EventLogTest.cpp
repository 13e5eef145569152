// The event log: one JSON line per event to a file or standard output, and a write that fails is
// reported instead of lost without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventLog::SetClock([] { return 1.5; }, [] { return int64_t{42}; });
  }
  void TearDown() override {
    EventLog::Close();
    EventLog::SetClock(nullptr, nullptr);
  }
  // Each test its own folder: tests of this suite run side by side in separate processes.
  testing::TempFolder folder;
  std::string file = folder.File("events.jsonl");
};

TEST_F(EventLogTest, EventsAreLinesWithTimeFrameNameAndFieldsInOrder) {
  ASSERT_TRUE(EventLog::Open(file));
  EventLog::Emit("start", Json{{"scene", "main"}});
  EventLog::Emit("quit");
  EXPECT_TRUE(EventLog::Close());
  EXPECT_EQ(ReadAll(file),
            "{\"t\":1.5,\"frame\":42,\"event\":\"start\",\"scene\":\"main\"}\n"
            "{\"t\":1.5,\"frame\":42,\"event\":\"quit\"}\n");
  EXPECT_EQ(EventLog::Error(), "");
}

TEST_F(EventLogTest, DashWritesToStandardOutput) {
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(EventLog::Open("-"));
  EventLog::Emit("start");
  EXPECT_TRUE(EventLog::Close());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "{\"t\":1.5,\"frame\":42,\"event\":\"start\"}\n");
  EXPECT_FALSE(std::filesystem::exists("-"));
}

TEST_F(EventLogTest, AFullDiskIsReportedAndObserversStillSeeEveryEvent) {
  ASSERT_TRUE(std::filesystem::exists("/dev/full"));
  int observed = 0;
  int id = EventLog::AddObserver([&](std::string_view, const Json&) { ++observed; });
  ASSERT_TRUE(EventLog::Open("/dev/full"));
  EventLog::Emit("start");
  EventLog::Emit("quit");
  EventLog::RemoveObserver(id);
  EXPECT_EQ(observed, 2);
  EXPECT_EQ(EventLog::Error(), "cannot write the event log '/dev/full': No space left on device");
  EXPECT_FALSE(EventLog::Close());
  // A fresh log starts with no error.
  ASSERT_TRUE(EventLog::Open(file));
  EventLog::Emit("start");
  EXPECT_TRUE(EventLog::Close());
  EXPECT_EQ(EventLog::Error(), "");
}

TEST_F(EventLogTest, AnUncreatableFileIsRefusedAtOpen) {
  EXPECT_FALSE(EventLog::Open(folder.File("no-such-folder/events.jsonl")));
  EXPECT_FALSE(EventLog::IsOpen());
}

}  // namespace
}  // namespace cubby
