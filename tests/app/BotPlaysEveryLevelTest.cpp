// The built-in player plays every shipped level in both modes through the whole program, headless
// and in-process, from the start panel's play control to the level's outcome. The record it
// saves holds the coins the level's events paid the player, over all the levels it both wins and
// loses in each mode, and a run with it is as repeatable as one without.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "game/level/LevelFile.h"
#include "tests/app/ProgramRun.h"

namespace cubby::app {
namespace {

using testing::Named;

struct Played : testing::ScriptedRun {
  Json record;  // the saved "user_data"
};

// Runs `cubby --headless --bot --level N` on a fresh record; the script taps the mode's play
// control and quits a little after the outcome.
Played Play(int level, const char* button) {
  testing::RunFolder dir;
  const std::string script = "{\"wait_frames\":2}\n{\"tap\":\"" + std::string(button) +
                             "\"}\n{\"wait_event\":\"outcome\",\"timeout_seconds\":120}\n"
                             "{\"wait_frames\":2}\n{\"quit\":true}\n";
  Played out;
  static_cast<testing::ScriptedRun&>(out) = testing::RunScript(dir, script,
                               {"--bot", "--fixed-dt", "0.033333", "--seed", "7", "--level",
                                std::to_string(level)});
  out.record = testing::StoredRecord(dir.path / "data");
  return out;
}

TEST(BotPlaysEveryLevel, InBothModesToAnOutcomeWithTheCoinsItWasPaidAndSomeOfEachResult) {
  const int levels = static_cast<int>(game::LevelFile::ShippedFiles().size());
  ASSERT_GT(levels, 0);
  for (bool seek : {false, true}) {
    int wins = 0, losses = 0;
    for (int level = 1; level <= levels; ++level) {
      SCOPED_TRACE(std::string(seek ? "seek" : "hide") + ", level " + std::to_string(level));
      const Played run = Play(level, seek ? "SeekButton" : "HideButton");
      ASSERT_EQ(run.exitCode, 0) << "the script saw the outcome";
      const std::vector<Json> outcome = Named(run, "outcome");
      ASSERT_EQ(outcome.size(), 1u);
      EXPECT_EQ(outcome[0]["mode"], seek ? "seek" : "hide");
      const bool won = outcome[0]["result"] == "win";
      (won ? wins : losses) += 1;
      // A fresh record starts with no coins: all it holds was paid in this level, at the
      // moments the events name.
      int paid = 0;
      for (const Json& e : Named(run, "coin"))
        if (e["by_player"].get<bool>()) paid += e["value"].get<int>();
      if (seek) {
        paid += 5 * static_cast<int>(Named(run, "caught").size());
        // Seek mode has no rescues: every catch stands, so a win by catches is six of them.
        if (outcome[0]["reason"] == "all_caught") {
          EXPECT_EQ(Named(run, "caught").size(), 6u);
        }
      } else {
        for (const Json& e : Named(run, "released"))
          if (e["by_player"].get<bool>()) paid += 5;
        EXPECT_EQ(won, outcome[0]["reason"] == "time_out");
      }
      ASSERT_TRUE(run.record.is_object()) << "the record was saved";
      EXPECT_EQ(run.record["coin"].get<int>(), paid);
      EXPECT_EQ(run.record["level"].get<int>(), level) << "nobody chose the next level";
    }
    EXPECT_GT(wins, 0) << (seek ? "seek" : "hide") << ": the bot never won";
    EXPECT_GT(losses, 0) << (seek ? "seek" : "hide") << ": the bot never lost";
  }
}

TEST(BotPlaysEveryLevel, TheSameSeedStepAndScriptGiveTheSameEventLogWithTheBot) {
  // The bot draws no random numbers and reads the world in a fixed order: with it playing, two
  // runs still agree line for line.
  for (const char* button : {"HideButton", "SeekButton"}) {
    const Played first = Play(2, button), second = Play(2, button);
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(second.exitCode, 0);
    ASSERT_FALSE(Named(first, "outcome").empty());
    EXPECT_EQ(first.lines, second.lines) << button;
  }
}

}  // namespace
}  // namespace cubby::app
