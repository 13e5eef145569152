// Script runner against fake hooks: the order and frame of every action, waits, and failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/log/Log.h"
#include "engine/platform/ScriptRunner.h"

namespace cubby {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records every hook call as "frame: action".
struct FakeProgram {
  // Advanced by Run only; a test that calls Step itself records everything as frame 0.
  int frame = 0;
  std::vector<std::string> calls;
  // The names a tap can find. For any other name the tap hook returns false, which the runner
  // treats as a failure.
  std::set<std::string> shown = {"Play"};
  // Runs inside the tap hook, before it returns, so a test can emit an event while the tap step is
  // still in progress.
  std::function<void(const std::string&)> onTap;

  // The hooks capture this, so the program must outlive the runner and stay at its address; the
  // tests declare it first for that reason.
  ScriptHooks Hooks() {
    ScriptHooks h;
    h.touch = [this](ScriptTouch p, float x, float y) {
      const char* name = p == ScriptTouch::Down ? "down" : p == ScriptTouch::Move ? "move" : "up";
      Record(std::string("touch ") + name + " " + std::to_string(int(x)) + "," +
             std::to_string(int(y)));
    };
    h.key = [this](const std::string& k) { Record("key " + k); };
    h.tap = [this](const std::string& n) {
      Record("tap " + n);
      if (onTap) onTap(n);
      return shown.count(n) != 0;
    };
    h.pause = [this](bool p) { Record(p ? "pause on" : "pause off"); };
    h.quit = [this] { Record("quit"); };
    h.bot = [this](bool on) { Record(on ? "bot on" : "bot off"); };
    return h;
  }
  void Record(const std::string& what) { calls.push_back(std::to_string(frame) + ": " + what); }

  // Steps the runner one frame of dt at a time, up to maxFrames, until it stops running.
  void Run(ScriptRunner& runner, double dt, int maxFrames,
           const std::function<void(int)>& beforeFrame = {}) {
    for (frame = 0; frame < maxFrames && runner.state() == ScriptRunner::State::Running; ++frame) {
      // Called before Step, so an event emitted for frame 7 can already end a wait in frame 7.
      if (beforeFrame) beforeFrame(frame);
      runner.Step(dt);
    }
  }
};

// EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be used
// in a function that returns one.
std::vector<ScriptStep> Steps(const std::string& text) {
  AutomationScript script = AutomationScript::Parse(text);
  EXPECT_TRUE(script.ok()) << script.ErrorText();
  return script.steps();
}

// Steps run in the same frame until one has to wait. From frame 0, two frames lead to frame 2;
// 0.05 s at 0.02 s per frame then needs three more (0.06 s), so the tap falls in frame 5. touch_up
// gives no position and reuses the last one, 3,4. The step after quit never runs, yet the script
// counts as finished.
TEST(ScriptRunner, RunsStepsInOrderWaitingFramesSecondsAndEvents) {
  FakeProgram program;
  ScriptRunner runner(Steps("{\"touch_down\":[1,2]}\n"
                            "{\"touch_move\":[3,4]}\n"
                            "{\"touch_up\":true}\n"
                            "{\"wait_frames\":2}\n"
                            "{\"key_down\":\"space\"}\n"
                            "{\"wait_seconds\":0.05}\n"
                            "{\"tap\":\"Play\"}\n"
                            "{\"pause\":true}\n"
                            "{\"wait_event\":\"ready\",\"timeout_seconds\":1}\n"
                            "{\"pause\":false}\n"
                            "{\"bot\":\"on\"}\n"
                            "{\"quit\":true}\n"
                            "{\"tap\":\"AfterQuit\"}\n"),
                      program.Hooks());
  program.Run(runner, 0.02, 100, [](int frame) {
    if (frame == 7) EventLog::Emit("ready");
  });
  EXPECT_TRUE(runner.finished()) << runner.failure();
  EXPECT_THAT(program.calls,
              ElementsAre("0: touch down 1,2", "0: touch move 3,4", "0: touch up 3,4",
                          "2: key space", "5: tap Play", "5: pause on", "7: pause off", "7: bot on",
                          "7: quit"));
}

// The event fires while the tap is running, before the wait step begins. A runner that started
// listening only at the wait would miss it and go on waiting; here one Step must complete both.
TEST(ScriptRunner, AnEventFiredByThePreviousStepIsNotMissed) {
  FakeProgram program;
  program.onTap = [](const std::string&) { EventLog::Emit("menu_opened"); };
  ScriptRunner runner(Steps("{\"tap\":\"Play\"}\n{\"wait_event\":\"menu_opened\"}\n"),
                      program.Hooks());
  runner.Step(0.02);
  EXPECT_TRUE(runner.finished()) << runner.failure();
}

TEST(ScriptRunner, AnEventSatisfiesOnlyOneWait) {
  FakeProgram program;
  ScriptRunner runner(Steps("{\"wait_event\":\"tick\"}\n{\"wait_event\":\"tick\"}\n"),
                      program.Hooks());
  EventLog::Emit("tick");
  runner.Step(0.02);
  EXPECT_EQ(runner.state(), ScriptRunner::State::Running);
  EXPECT_EQ(runner.currentLine(), 2);
  EventLog::Emit("tick");
  runner.Step(0.02);
  EXPECT_TRUE(runner.finished());
}

TEST(ScriptRunner, FailuresNameTheLineAndTheCause) {
  struct Case {
    std::string script;
    bool withQuitHook;
    std::vector<std::string> expected;  // all in the failure message
  };
  const std::vector<Case> cases = {
      {"{\"wait_frames\":1}\n{\"tap\":\"Missing\"}\n{\"quit\":true}\n",
       true,
       {"line 2", "\"Missing\"", "no such object"}},
      {"# waits\n{\"wait_event\":\"never\",\"timeout_seconds\":0.1}\n",
       true,
       {"line 2", "\"never\"", "timed out after 0.1 s"}},
      {"{\"quit\":true}\n", false, {"line 1", "quit hook"}},
  };
  for (const Case& c : cases) {
    FakeProgram program;
    ScriptHooks hooks = program.Hooks();
    // An empty hook must turn into a reported failure when its step is reached, not a call through
    // an empty function.
    if (!c.withQuitHook) hooks.quit = nullptr;
    int errors = Log::Count(LogLevel::Error);
    ScriptRunner runner(Steps(c.script), hooks);
    program.Run(runner, 0.02, 100);
    ASSERT_TRUE(runner.failed()) << c.script;
    for (const std::string& part : c.expected) EXPECT_THAT(runner.failure(), HasSubstr(part));
    EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
    for (const std::string& call : program.calls)
      EXPECT_THAT(call, ::testing::Not(HasSubstr("quit"))) << "nothing after a failure runs";
    size_t callsAtFailure = program.calls.size();
    // Stepping a failed runner must do nothing, since a main loop may go on calling it.
    runner.Step(0.02);
    EXPECT_EQ(program.calls.size(), callsAtFailure);
  }
}

// With no steps the runner is finished straight from its constructor, and a further Step is
// harmless.
TEST(ScriptRunner, AnEmptyScriptIsFinishedAtOnce) {
  FakeProgram program;
  ScriptRunner runner({}, program.Hooks());
  EXPECT_TRUE(runner.finished());
  runner.Step(0.02);
  EXPECT_TRUE(program.calls.empty());
}

}  // namespace
}  // namespace cubby
