// Speed of the preference file conversion (what every save and load pays) and script parsing.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/AutomationScript.h"
#include "engine/platform/PreferenceStore_internal.h"

namespace {

// Each index adds one int, one float and one string entry, so count 10 gives 30 keys. Index 2
// gives int_2 = 2, float_2 = 0.74 and text_2 = "value number 2".
cubby::prefs_detail::Entries SampleEntries(int count) {
  cubby::prefs_detail::Entries entries;
  for (int i = 0; i < count; ++i) {
    std::string k = std::to_string(i);
    entries.emplace("int_" + k, i);
    entries.emplace("float_" + k, static_cast<float>(i) * 0.37f);
    entries.emplace("text_" + k, "value number " + k);
  }
  return entries;
}

// A typical game's preferences are a few dozen keys; 100 x 3 is a generous upper end.
void BM_PrefsSerialise(benchmark::State& state) {
  auto entries = SampleEntries(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(cubby::prefs_detail::SerialiseEntries(entries));
}
BENCHMARK(BM_PrefsSerialise)->Arg(10)->Arg(100);

void BM_PrefsParse(benchmark::State& state) {
  // The text is serialised once before the loop, so only parsing is timed, on exactly the form
  // that SerialiseEntries writes.
  std::string text =
      cubby::prefs_detail::SerialiseEntries(SampleEntries(static_cast<int>(state.range(0))));
  // Both outputs are declared outside the loop, so each iteration parses into the same objects the
  // previous one used.
  cubby::prefs_detail::Entries out;
  std::string problem;
  for (auto _ : state) {
    bool ok = cubby::prefs_detail::ParseEntries(text, out, problem);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PrefsParse)->Arg(10)->Arg(100);

void BM_ScriptParse(benchmark::State& state) {
  std::string text;
  // 250 rounds of four lines make 1000 script lines. The item count below repeats that 1000 by
  // hand, so change the two together.
  for (int i = 0; i < 250; ++i)
    text +=
        "{\"wait_frames\":2}\n{\"touch_down\":[10,20]}\n{\"touch_up\":true}\n"
        "{\"tap\":\"Play\"}\n";
  for (auto _ : state) benchmark::DoNotOptimize(cubby::AutomationScript::Parse(text));
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ScriptParse);

}  // namespace

BENCHMARK_MAIN();
