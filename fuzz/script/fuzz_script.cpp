// Feeds arbitrary bytes to the automation script parser, checks what it reports, and plays the
// good steps for a few frames against hooks that accept everything.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/platform/AutomationScript.h"
#include "engine/platform/ScriptRunner.h"

// Takes one input from text to steps to frames: the parser's output is checked against the input's
// line count before the steps go to a runner whose hooks do nothing. A broken rule aborts, which
// libFuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    cubby::Log::SetStderrLevel(cubby::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  cubby::AutomationScript script = cubby::AutomationScript::Parse(text);
  // One more than the number of newlines, so empty input still counts as one line.
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  // A line may yield one step or one error, not both.
  if (script.steps().size() + script.errors().size() > lines) std::abort();
  int previous = 0;
  for (const cubby::ScriptStep& step : script.steps()) {
    // Starting from 0, this demands 1-based, strictly rising line numbers.
    if (step.line <= previous || static_cast<size_t>(step.line) > lines) std::abort();
    previous = step.line;
  }
  for (const std::string& e : script.errors())
    if (e.rfind("line ", 0) != 0) std::abort();

  cubby::ScriptHooks hooks;
  hooks.touch = [](cubby::ScriptTouch, float, float) {};
  hooks.key = [](const std::string&) {};
  hooks.tap = [](const std::string&) { return true; };
  hooks.pause = [](bool) {};
  hooks.quit = [] {};
  cubby::ScriptRunner runner(script.steps(), hooks);
  // At most 64 steps of 0.25, 16 seconds of script time, so a long wait cannot stall the fuzzer.
  for (int frame = 0; frame < 64 && runner.state() == cubby::ScriptRunner::State::Running; ++frame)
    runner.Step(0.25);
  return 0;
}
