// Feeds arbitrary bytes to the player record's load as the text under "user_data", and checks
// that a record always results, that whatever was read writes a stored form which reads back
// cleanly to the same record, and that the date text reads back the same once written.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/RecordTime.h"
#include "data/UserData.h"
#include "engine/log/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace {
using cubby::data::UserData;

cubby::PreferenceStore& Store() {
  // An empty folder: the store starts empty and nothing here ever saves to it.
  static cubby::PreferenceStore* store = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "cubby-fuzz-record-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    cubby::Log::SetStderrLevel(cubby::LogLevel::Error);  // one warning per damaged input is noise
    return new cubby::PreferenceStore(pattern);
  }();
  return *store;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  cubby::PreferenceStore& store = Store();
  store.DeleteAll();
  store.SetString(UserData::kStoreKey, text);
  UserData::ResetForTesting();
  UserData::SetStore(&store);
  UserData::SetClock([] { return std::chrono::sys_days{std::chrono::year{2026} / 12 / 23}; });
  if (!UserData::Load(false) || !UserData::current) std::abort();

  // What was read writes a form that reads back, without a fault, to the same record.
  const std::string stored = UserData::current->Serialise();
  std::vector<std::string> faults;
  auto back = UserData::Parse(stored, &faults);
  if (!back || !faults.empty() || !(*back == *UserData::current)) std::abort();
  if (back->Serialise() != stored) std::abort();

  // A date read from any text writes text that reads back to the same second.
  if (auto time = cubby::data::ParseUtcTime(text)) {
    auto again = cubby::data::ParseUtcTime(cubby::data::FormatUtcTime(*time));
    if (!again || *again != *time) std::abort();
  }
  return 0;
}
