// The main scene, the program's default: a script that taps a play control plays a level to its
// outcome, --level picks the record's level, and two runs with the same seed, step and script
// write the same event log line for line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/Application.h"
#include "data/UserData.h"
#include "engine/json/Json.h"
#include "engine/session/Session.h"

namespace cubby::app {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "cubby-main-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

// Runs the program in-process to its end with a fresh record on its own data folder; returns
// the event log's lines and the exit code.
struct RunResult {
  std::vector<std::string> lines;
  int exitCode = -1;
};
RunResult RunMain(const fs::path& dir, const std::string& script, std::vector<std::string> args) {
  data::UserData::ResetForTesting();
  fs::path scriptFile = dir / "script.jsonl";
  std::ofstream(scriptFile) << script;
  fs::path events = dir / "events.jsonl";
  std::vector<std::string> all = {"cubby",        "--headless",        "--fixed-dt",
                                  "0.02",         "--data-dir",        (dir / "data").string(),
                                  "--script",     scriptFile.string(), "--events",
                                  events.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<const char*> argv;
  for (auto& a : all) argv.push_back(a.c_str());
  AppOptions options;
  std::string error;
  EXPECT_TRUE(ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
  RunResult out;
  {
    Program program(options);
    EXPECT_EQ(program.startCode(), -1);
    if (program.startCode() != -1) return out;
    program.session().Run();
    out.exitCode = program.Finish();
  }
  data::UserData::ResetForTesting();
  std::ifstream in(events);
  for (std::string line; std::getline(in, line);) out.lines.push_back(line);
  return out;
}

std::vector<Json> Events(const RunResult& r, const std::string& name) {
  std::vector<Json> out;
  for (const std::string& line : r.lines) {
    Json j;
    if (ParseJson(line, j) && j.value("event", "") == name) out.push_back(j);
  }
  return out;
}

const char* kPlayHide =
    "{\"wait_frames\":2}\n{\"tap\":\"HideButton\"}\n"
    "{\"wait_event\":\"outcome\",\"timeout_seconds\":90}\n{\"wait_frames\":5}\n{\"quit\":true}\n";

TEST(MainScene, ATapOnHideButtonPlaysTheSavedLevelToItsOutcome) {
  TempDir dir;
  RunResult run = RunMain(dir.path, kPlayHide, {"--seed", "11", "--level", "3"});
  EXPECT_EQ(run.exitCode, 0) << "the script reached its outcome";
  std::vector<Json> loaded = Events(run, "level_loaded");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]["level"], 3);
  EXPECT_EQ(loaded[0]["template"], 2);
  ASSERT_EQ(Events(run, "mode").size(), 1u);
  EXPECT_EQ(Events(run, "mode")[0]["mode"], "hide");
  EXPECT_EQ(Events(run, "countdown").size(), 4u);
  EXPECT_EQ(Events(run, "level_started").size(), 1u);
  std::vector<Json> outcome = Events(run, "outcome");
  ASSERT_EQ(outcome.size(), 1u);
  EXPECT_EQ(outcome[0]["mode"], "hide");
  std::vector<Json> screens = Events(run, "screen");
  ASSERT_GE(screens.size(), 2u);
  EXPECT_EQ(screens[0], (Json{{"t", screens[0]["t"]},
                              {"frame", screens[0]["frame"]},
                              {"event", "screen"},
                              {"name", "StartView"},
                              {"open", true}}));
  EXPECT_EQ(screens[1]["open"], false);
}

TEST(MainScene, TheSameSeedStepAndScriptWriteTheSameEventLog) {
  const char* seek =
      "{\"wait_frames\":2}\n{\"tap\":\"SeekButton\"}\n{\"wait_seconds\":2}\n"
      "{\"key_down\":\"d\"}\n{\"wait_frames\":40}\n{\"wait_event\":\"outcome\","
      "\"timeout_seconds\":90}\n{\"wait_frames\":5}\n{\"quit\":true}\n";
  for (const char* script : {kPlayHide, seek}) {
    TempDir a, b;
    RunResult first = RunMain(a.path, script, {"--seed", "5", "--level", "2"});
    RunResult second = RunMain(b.path, script, {"--seed", "5", "--level", "2"});
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(second.exitCode, 0);
    ASSERT_FALSE(Events(first, "outcome").empty());
    // Paths differ between the runs; everything else must not.
    auto strip = [](std::vector<std::string> lines, const fs::path& dir) {
      for (std::string& l : lines)
        for (size_t at = l.find(dir.string()); at != std::string::npos; at = l.find(dir.string()))
          l.replace(at, dir.string().size(), "<dir>");
      return lines;
    };
    EXPECT_EQ(strip(first.lines, a.path), strip(second.lines, b.path));
  }
}

}  // namespace
}  // namespace cubby::app
