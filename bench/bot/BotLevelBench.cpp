// A whole level played by the built-in player, headless at a fixed step of 1/30 s: the program
// set up as `cubby --headless --bot --level N` sets it up, the start screen's play control tapped
// by the script, and frames run until the level's outcome. Each iteration is one whole level
// (start-up, level load from a warm navigation cache, countdown, play, outcome); the counters give
// the frames and the game seconds it took, so the time per frame can be read off too. Levels 1 and
// 8 (the smallest and the largest shipped map), in both modes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/Application.h"
#include "data/UserData.h"
#include "engine/session/Session.h"

namespace cubby {
namespace {

namespace fs = std::filesystem;

void BM_BotPlaysALevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool seek = state.range(1) != 0;
  std::string tmpl = (fs::temp_directory_path() / "cubby-bench-bot-XXXXXX").string();
  const fs::path dir = mkdtemp(tmpl.data());
  const fs::path script = dir / "script.jsonl";
  std::ofstream(script) << "{\"wait_frames\":2}\n{\"tap\":\""
                        << (seek ? "SeekButton" : "HideButton")
                        << "\"}\n{\"wait_event\":\"outcome\",\"timeout_seconds\":120}\n"
                        << "{\"quit\":true}\n";
  const std::string levelText = std::to_string(level);
  const std::string data = (dir / "data").string();
  std::vector<const char*> argv = {
      "cubby",   "--headless",      "--bot",      "--fixed-dt", "0.033333", "--seed",      "7",
      "--level", levelText.c_str(), "--data-dir", data.c_str(), "--script", script.c_str()};
  app::AppOptions options;
  std::string error;
  if (!app::ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  int64_t frames = 0;
  double seconds = 0;
  // One level from a fresh record; the navigation bake cache in the data folder stays, so only
  // the first run (untimed, below) bakes.
  auto play = [&]() {
    data::UserData::ResetForTesting();
    fs::remove(fs::path(data) / "prefs.json");
    app::Program program(options);
    if (program.startCode() != -1) return false;
    program.session().Run();
    frames = program.session().frames();
    seconds = program.session().elapsed();
    return program.Finish() == 0;
  };
  if (!play()) {
    state.SkipWithError("the run did not reach its outcome");
  } else {
    for (auto _ : state)
      if (!play()) {
        state.SkipWithError("the run did not reach its outcome");
        break;
      }
  }
  data::UserData::ResetForTesting();
  fs::remove_all(dir);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["game_s"] = seconds;
}
BENCHMARK(BM_BotPlaysALevel)
    ->ArgNames({"level", "seek"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace cubby

BENCHMARK_MAIN();
