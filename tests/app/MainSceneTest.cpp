// The main scene, the program's default: a script that taps a play control plays a level to its
// outcome, --level picks the record's level, and two runs with the same seed, step and script
// write the same event log line for line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "tests/app/ProgramRun.h"

namespace cubby::app {
namespace {

using testing::Named;
using testing::RunFolder;
using testing::ScriptedRun;

// Runs the program in-process to its end at a step of 0.02 s with a fresh record on its own data
// folder.
ScriptedRun RunMain(const RunFolder& dir, const std::string& script,
                    std::vector<std::string> args) {
  args.insert(args.begin(), {"--fixed-dt", "0.02"});
  return testing::RunScript(dir, script, std::move(args));
}

const char* kPlayHide =
    "{\"wait_frames\":2}\n{\"tap\":\"HideButton\"}\n"
    "{\"wait_event\":\"outcome\",\"timeout_seconds\":90}\n{\"wait_frames\":5}\n{\"quit\":true}\n";

TEST(MainScene, ATapOnHideButtonPlaysTheSavedLevelToItsOutcome) {
  RunFolder dir;
  ScriptedRun run = RunMain(dir, kPlayHide, {"--seed", "11", "--level", "3"});
  EXPECT_EQ(run.exitCode, 0) << "the script reached its outcome";
  std::vector<Json> loaded = Named(run, "level_loaded");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]["level"], 3);
  EXPECT_EQ(loaded[0]["template"], 2);
  ASSERT_EQ(Named(run, "mode").size(), 1u);
  EXPECT_EQ(Named(run, "mode")[0]["mode"], "hide");
  EXPECT_EQ(Named(run, "countdown").size(), 4u);
  EXPECT_EQ(Named(run, "level_started").size(), 1u);
  std::vector<Json> outcome = Named(run, "outcome");
  ASSERT_EQ(outcome.size(), 1u);
  EXPECT_EQ(outcome[0]["mode"], "hide");
  std::vector<Json> screens = Named(run, "screen");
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
    RunFolder a, b;
    ScriptedRun first = RunMain(a, script, {"--seed", "5", "--level", "2"});
    ScriptedRun second = RunMain(b, script, {"--seed", "5", "--level", "2"});
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(second.exitCode, 0);
    ASSERT_FALSE(Named(first, "outcome").empty());
    // Paths differ between the runs (the lines name each run's folder as <dir>); everything else
    // must not.
    EXPECT_EQ(first.lines, second.lines);
  }
}

}  // namespace
}  // namespace cubby::app
