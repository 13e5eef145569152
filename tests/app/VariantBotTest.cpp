// The variant's built-in player through the whole program, headless and in-process: it plays
// every shipped variant level in both plays from the menu's button to the end of the play, only
// through the joystick; with it off the player's unit stays where the level put it, and a script
// step switching it on in the middle of a play hands the unit over to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Context.h"
#include "engine/json/Json.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "tests/app/ProgramRun.h"
#include "variant/GameStartBehaviour.h"
#include "variant/LevelView.h"
#include "variant/UnitView.h"
#include "variant/VariantLevel.h"

namespace cubby::app {
namespace {

using testing::Named;
using testing::RunFolder;
using testing::RunScript;
using testing::SaveVariantLevel;
using testing::ScriptedRun;

std::string Script(const char* button, const std::string& middle = "", int timeoutSeconds = 120) {
  return std::string("{\"wait_frames\":3}\n{\"tap\":\"") + button + "\"}\n" + middle +
         "{\"wait_event\":\"variant_end\",\"timeout_seconds\":" +
         std::to_string(timeoutSeconds) + "}\n{\"wait_frames\":2}\n{\"quit\":true}\n";
}

std::vector<std::string> Args(bool bot) {
  std::vector<std::string> args = {"--game", "variant", "--fixed-dt", "0.033333", "--seed", "7"};
  if (bot) args.push_back("--bot");
  return args;
}

// A headless run of the variant from level with a script, stepped by the test.
struct SteppedRun {
  RunFolder dir;
  std::unique_ptr<Program> program;

  SteppedRun(bool bot, int level, const std::string& script) {
    SaveVariantLevel(dir, level);
    std::ofstream(dir.path / "script.jsonl") << script;
    std::vector<std::string> args = Args(bot);
    args.insert(args.end(), {"--headless", "--script", (dir.path / "script.jsonl").string(),
                             "--events", (dir.path / "events.jsonl").string()});
    program = testing::StartProgram(dir, args);
    if (program->startCode() != -1) program.reset();
  }
  // Runs the rest of the run, ends the program and reads its event log.
  std::vector<Json> Finish(int* exitCode) {
    program->session().Run();
    *exitCode = program->Finish();
    program.reset();
    std::vector<Json> events;
    std::ifstream in(dir.path / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
      Json event;
      if (ParseJson(line, event)) events.push_back(event);
    }
    return events;
  }
};

std::vector<Json> NamedIn(const std::vector<Json>& events, const char* name) {
  std::vector<Json> out;
  for (const Json& e : events)
    if (e.value("event", "") == name) out.push_back(e);
  return out;
}

// The unit of the current level at index, and where the level file starts it.
variant::UnitView* Unit(Program& program, size_t index) {
  auto* boot = program.session().world().FindObjectOfType<variant::GameStartBehaviour>();
  if (!boot || !boot->Context() || !boot->Context()->Has(core::KeyOf<variant::LevelView>()))
    return nullptr;
  const auto& units = boot->Context()->Get<variant::LevelView>()->Units;
  return index < units.size() ? units[index] : nullptr;
}

Vec2 StartOf(int level, size_t index) {
  const std::string file = variant::VariantLevelFile::ShippedFiles()[level - 1];
  return variant::VariantLevelFile::Load(file).data.units[index].position;
}

struct PlayCase {
  const char* button;
  size_t unit;  // the player's unit: the hider Units[1] or the seeker Units[0]
};
constexpr PlayCase kPlays[] = {{"BtnHide", 1}, {"BtnSeek", 0}};

TEST(VariantBot, PlaysEveryShippedLevelInBothPlaysToTheEndWinningSomeAndLosingSome) {
  const std::vector<std::string> files = variant::VariantLevelFile::ShippedFiles();
  ASSERT_FALSE(files.empty());
  int wins = 0, losses = 0;
  for (const PlayCase& play : kPlays) {
    int playWins = 0, playLosses = 0;
    for (int level = 1; level <= static_cast<int>(files.size()); ++level) {
      SCOPED_TRACE(std::string(play.button) + ", level " + std::to_string(level));
      // A hide play without a time limit ends only in a catch: the computer's seeker keeps
      // searching (it never stands for good where a walk ends), so it does end, only later.
      const bool untimed =
          play.unit == 1 && variant::VariantLevelFile::Load(files[level - 1]).data.duration <= 0;
      const int limit = untimed ? 600 : 120;
      SteppedRun run(true, level, Script(play.button, "", limit));
      ASSERT_NE(run.program, nullptr);
      ASSERT_TRUE(run.program->session().RunUntilEvent("variant_end", limit + 30.0));
      // The bot walked the player's unit away from where the level put it.
      variant::UnitView* me = Unit(*run.program, play.unit);
      ASSERT_NE(me, nullptr);
      EXPECT_GT(Vec2::Distance(me->Position(), StartOf(level, play.unit)), 1.0f);
      if (untimed) {
        EXPECT_TRUE(me->IsDied()) << "an untimed hide play ends only in a catch";
      }
      int exitCode = -1;
      const std::vector<Json> events = run.Finish(&exitCode);
      ASSERT_EQ(exitCode, 0) << "the script saw the end of the play";
      const std::vector<Json> ends = NamedIn(events, "variant_end");
      ASSERT_EQ(ends.size(), 1u);
      EXPECT_EQ(ends[0]["level"], level) << "nobody pressed the end screen's button";
      (ends[0]["win"].get<bool>() ? playWins : playLosses) += 1;
    }
    wins += playWins;
    losses += playLosses;
    // The computer's hiders are found well within the time on every shipped level, so only the
    // hider's side is held to both results.
    if (play.unit == 1) {
      EXPECT_GT(playWins, 0) << "the hider never won";
      EXPECT_GT(playLosses, 0) << "the hider was never caught";
    }
  }
  EXPECT_GT(wins, 0);
  EXPECT_GT(losses, 0);
}

TEST(VariantBot, OffTheUnitStaysAndAScriptStepTurnsItOnInTheMiddleOfAPlay) {
  // The seeker is released after the three-second countdown (90 frames): the bot is switched on
  // at frame 150 in both plays, when the player's unit has long been free to move.
  for (const PlayCase& play : kPlays) {
    SCOPED_TRACE(play.button);
    SteppedRun run(false, 1, Script(play.button, "{\"wait_frames\":147}\n{\"bot\":\"on\"}\n"));
    ASSERT_NE(run.program, nullptr);
    Session& session = run.program->session();
    ASSERT_EQ(session.StepFrames(140), 140);
    variant::UnitView* me = Unit(*run.program, play.unit);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->Position().x, StartOf(1, play.unit).x) << "nobody touched the joystick";
    EXPECT_EQ(me->Position().y, StartOf(1, play.unit).y);
    ASSERT_TRUE(session.RunUntilEvent("variant_end", 150));
    EXPECT_GT(Vec2::Distance(me->Position(), StartOf(1, play.unit)), 1.0f)
        << "the bot took the unit over";
    int exitCode = -1;
    const std::vector<Json> events = run.Finish(&exitCode);
    EXPECT_EQ(exitCode, 0);
    const std::vector<Json> bot = NamedIn(events, "bot");
    ASSERT_EQ(bot.size(), 1u);
    EXPECT_TRUE(bot[0]["on"].get<bool>());
  }
}

TEST(VariantBot, TheSameSeedStepAndScriptGiveTheSameEventLogWithTheBot) {
  // The bot draws no random numbers and reads the world in a fixed order: with it playing, two
  // runs still agree line for line.
  for (const PlayCase& play : kPlays) {
    SCOPED_TRACE(play.button);
    auto run = [&play] {
      RunFolder dir;
      SaveVariantLevel(dir, 2);
      return RunScript(dir, Script(play.button), Args(true));
    };
    const ScriptedRun first = run(), second = run();
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_FALSE(Named(first, "variant_end").empty());
    EXPECT_EQ(first.lines, second.lines);
  }
}

}  // namespace
}  // namespace cubby::app
