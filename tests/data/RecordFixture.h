// A private preference store and a settable clock for the player record, reset around each test
// so no test depends on another's record.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby::data {

inline std::chrono::sys_seconds At(int y, unsigned m, unsigned d, int hh = 0, int mm = 0,
                                   int ss = 0) {
  using namespace std::chrono;
  return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

// Collects the messages of warnings logged while it lives.
class WarningCatcher {
 public:
  WarningCatcher() {
    id_ = EventLog::AddObserver([this](std::string_view name, const Json& fields) {
      if (name == "log" && fields.value("level", "") == "warning")
        messages.push_back(fields.value("message", ""));
    });
  }
  ~WarningCatcher() { EventLog::RemoveObserver(id_); }
  std::string All() const {
    std::string all;
    for (const auto& m : messages) all += m + "\n";
    return all;
  }
  std::vector<std::string> messages;

 private:
  int id_ = 0;
};

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override { UserData::ResetForTesting(); }

  // As at a new program start: nothing loaded, the store re-read from its file.
  void Restart() {
    UserData::ResetForTesting();
    store.emplace(dir.path());
    UserData::SetStore(&*store);
    UserData::SetClock([this] { return now; });
  }
  // Puts value under "user_data" in the file (other entries stay), then restarts.
  void StartWith(const std::string& text) {
    {
      PreferenceStore file(dir.path());
      file.SetString(UserData::kStoreKey, text);
      ASSERT_TRUE(file.Save());
    }
    Restart();
  }
  // What the file holds under key, read by a fresh store.
  std::string OnDisk(std::string_view key = UserData::kStoreKey) const {
    return PreferenceStore(dir.path()).GetString(key, "<none>");
  }

  testing::TempFolder dir;
  std::optional<PreferenceStore> store;
  std::chrono::system_clock::time_point now = At(2026, 12, 23, 10, 0, 0);
};

}  // namespace cubby::data
