// Automation script parser: every step kind, skipped lines, and bad lines named by number.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/AutomationScript.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

using Kind = ScriptStep::Kind;
using ::testing::HasSubstr;

// Feeds script text and files to the parser and checks the steps, the error messages and the line
// numbers in both. Each line holds one JSON object naming one step; a bad line adds an error and
// parsing goes on with the next. Parse works on text, while Load first checks that the path is a
// readable file of acceptable size and reports trouble through the same error list. A script is ok
// only when that list is empty.
TEST(AutomationScript, ParsesEveryStepKindAndSkipsBlankAndCommentLines) {
  const std::string text =
      "# warm up\n"
      "{\"wait_frames\":3}\n"
      "\n"
      "   \t\r\n"
      "  # indented comment\n"
      "{\"wait_seconds\":0.5}\r\n"
      "{\"touch_down\":[10,20.5]}\n"
      "{\"touch_move\":[-1,2e2]}\n"
      "{\"touch_up\":true}\n"
      "{\"key_down\":\"space\"}\n"
      "{\"tap\":\"PlayButton\"}\n"
      "{\"timeout_seconds\":4,\"wait_event\":\"level_loaded\"}\n"
      "{\"wait_event\":\"saved\"}\n"
      "{\"pause\":true}\n"
      "{\"pause\":false}\n"
      "{\"bot\":\"on\"}\n"
      "{\"bot\":\"off\"}\n"
      "{\"quit\":true}";  // no final newline
  AutomationScript script = AutomationScript::Parse(text);
  ASSERT_TRUE(script.ok()) << script.ErrorText();
  const auto& s = script.steps();
  // The text has 18 lines, and 4 of them are skipped: two comments, one empty line and one with
  // only white space. That leaves 14 steps.
  ASSERT_EQ(s.size(), 14u);
  EXPECT_EQ(s[0].kind, Kind::WaitFrames);
  EXPECT_EQ(s[0].frames, 3);
  EXPECT_EQ(s[0].line, 2);
  EXPECT_EQ(s[1].kind, Kind::WaitSeconds);
  EXPECT_EQ(s[1].seconds, 0.5);
  EXPECT_EQ(s[1].line, 6);
  EXPECT_EQ(s[2].kind, Kind::TouchDown);
  EXPECT_EQ(s[2].position, Vec2(10, 20.5f));
  EXPECT_EQ(s[3].kind, Kind::TouchMove);
  EXPECT_EQ(s[3].position, Vec2(-1, 200));
  EXPECT_EQ(s[4].kind, Kind::TouchUp);
  EXPECT_EQ(s[5].kind, Kind::KeyDown);
  EXPECT_EQ(s[5].name, "space");
  EXPECT_EQ(s[6].kind, Kind::Tap);
  EXPECT_EQ(s[6].name, "PlayButton");
  EXPECT_EQ(s[7].kind, Kind::WaitEvent);
  EXPECT_EQ(s[7].name, "level_loaded");
  // The timeout stands before wait_event in this line, so the order of the keys must not matter.
  EXPECT_EQ(s[7].seconds, 4.0);
  // Without a timeout of its own, a wait gets the default rather than zero, which the parser
  // refuses when written out.
  EXPECT_EQ(s[8].seconds, AutomationScript::kDefaultEventTimeout);
  EXPECT_TRUE(s[9].paused);
  EXPECT_FALSE(s[10].paused);
  EXPECT_EQ(s[11].kind, Kind::Bot);
  EXPECT_TRUE(s[11].on);
  EXPECT_EQ(s[12].kind, Kind::Bot);
  EXPECT_FALSE(s[12].on);
  EXPECT_EQ(s[13].kind, Kind::Quit);
  // The last line has no newline at its end and must still be read.
  EXPECT_EQ(s[13].line, 18);
}

TEST(AutomationScript, EmptyTextIsAnEmptyScript) {
  // A script with nothing to do is valid: it has no steps and no errors.
  for (const char* text : {"", "\n\n", "# only a comment\n"}) {
    AutomationScript script = AutomationScript::Parse(text);
    EXPECT_TRUE(script.ok());
    EXPECT_TRUE(script.steps().empty());
  }
}

TEST(AutomationScript, BadLinesAreReportedWithTheirNumberAndFault) {
  struct Case {
    std::string line;
    std::string fault;  // expected in the message
  };
  // The rows go from text that is not a JSON object, through missing, unknown or doubled step keys
  // and values of the wrong type or range, to a timeout without its wait_event.
  const std::vector<Case> cases = {
      {"wait_frames 3", "not JSON"},
      {"{\"wait_frames\":3", "not JSON"},
      {"[1,2]", "expected an object"},
      {"\"tap\"", "expected an object"},
      {"{}", "no step"},
      {"{\"tapp\":\"Play\"}", "unknown key \"tapp\""},
      {"{\"tap\":\"A\",\"quit\":true}", "several steps"},
      {"{\"wait_frames\":-1}", "negative"},
      {"{\"wait_frames\":1.5}", "whole number"},
      {"{\"wait_frames\":\"3\"}", "whole number"},
      {"{\"wait_seconds\":-0.1}", "negative"},
      {"{\"wait_seconds\":null}", "number"},
      {"{\"wait_seconds\":1e999}", "not JSON"},  // overflows to infinity: refused by the reader
      {"{\"touch_down\":[1]}", "[x, y]"},
      {"{\"touch_down\":[1,2,3]}", "[x, y]"},
      {"{\"touch_move\":{\"x\":1,\"y\":2}}", "[x, y]"},
      {"{\"touch_down\":[1,\"2\"]}", "number"},
      {"{\"touch_down\":[1e300,0]}", "out of range"},
      {"{\"touch_up\":false}", "takes true"},
      {"{\"quit\":1}", "takes true"},
      {"{\"key_down\":32}", "text"},
      {"{\"tap\":\"\"}", "non-empty"},
      {"{\"pause\":\"yes\"}", "true or false"},
      {"{\"bot\":true}", "takes \"on\" or \"off\""},
      {"{\"bot\":\"On\"}", "takes \"on\" or \"off\""},
      {"{\"wait_event\":\"x\",\"timeout_seconds\":0}", "above zero"},
      {"{\"wait_event\":\"x\",\"timeout_seconds\":\"5\"}", "number"},
      {"{\"tap\":\"A\",\"timeout_seconds\":5}", "belongs to wait_event"},
      {"{\"timeout_seconds\":5}", "without wait_event"},
  };
  for (const Case& c : cases) {
    // The bad line sits at line 3, between good ones, which still parse.
    std::string text = "{\"wait_frames\":1}\n# note\n" + c.line + "\n{\"quit\":true}\n";
    AutomationScript script = AutomationScript::Parse(text);
    // Stops the test here on a mismatch, so errors()[0] below is not read from an empty list.
    ASSERT_EQ(script.errors().size(), 1u) << c.line;
    EXPECT_THAT(script.errors()[0], HasSubstr("line 3: ")) << c.line;
    EXPECT_THAT(script.errors()[0], HasSubstr(c.fault)) << c.line;
    // The two good lines are kept even though the script as a whole is not ok.
    EXPECT_EQ(script.steps().size(), 2u) << c.line;
  }
}

TEST(AutomationScript, EveryBadLineIsReported) {
  AutomationScript script = AutomationScript::Parse("x\n{\"quit\":true}\ny\n");
  EXPECT_FALSE(script.ok());
  EXPECT_THAT(script.errors(), ::testing::ElementsAre(HasSubstr("line 1:"), HasSubstr("line 3:")));
}

TEST(AutomationScript, LoadReadsAFileOrSaysItCannot) {
  testing::TempFolder dir;
  dir.Write("run.jsonl", "{\"tap\":\"Play\"}\n");
  AutomationScript good = AutomationScript::Load(dir.File("run.jsonl"));
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good.steps().size(), 1u);
  AutomationScript missing = AutomationScript::Load(dir.File("nope.jsonl"));
  ASSERT_FALSE(missing.ok());
  // The message has to name the path, so that a mistyped file name can be spotted.
  EXPECT_THAT(missing.ErrorText(), HasSubstr("nope.jsonl"));
}

TEST(AutomationScript, FoldersDevicesAndOversizedFilesAreBadScripts) {
  testing::TempFolder dir;
  // One byte past the limit is enough to be refused.
  dir.Write("huge.jsonl", std::string(AutomationScript::kMaxBytes + 1, '\n'));
  struct Case {
    std::string path;
    const char* why;
  } cases[] = {{dir.path(), "is a directory"},
               {"/dev/zero", "is not a regular file"},
               {dir.File("huge.jsonl"), "is larger than the limit of 4 MiB"}};
  for (const Case& c : cases) {
    AutomationScript script = AutomationScript::Load(c.path);
    EXPECT_FALSE(script.ok()) << c.path;
    EXPECT_TRUE(script.steps().empty()) << c.path;
    EXPECT_THAT(script.ErrorText(), HasSubstr(c.path)) << c.path;
    EXPECT_THAT(script.ErrorText(), HasSubstr(c.why)) << c.path;
  }
}

TEST(AutomationScript, AScriptHoldsAtMostTheLineLimit) {
  const std::string line = "{\"wait_frames\":1}\n";
  std::string full;
  // Every line ends in a newline, so the text holds exactly kMaxLines lines and no started extra
  // one.
  for (size_t i = 0; i < AutomationScript::kMaxLines; ++i) full += line;
  AutomationScript atLimit = AutomationScript::Parse(full);
  EXPECT_TRUE(atLimit.ok());
  EXPECT_EQ(atLimit.steps().size(), AutomationScript::kMaxLines);
  // Blank lines count too: the limit bounds the work, not the steps.
  AutomationScript over = AutomationScript::Parse(full + "\n\n");
  // Two lines are over the limit but only one error comes back, for the first of them: parsing
  // stops there instead of complaining about each further line.
  ASSERT_EQ(over.errors().size(), 1u);
  EXPECT_EQ(over.errors()[0], "line " + std::to_string(AutomationScript::kMaxLines + 1) +
                                  ": the script is longer than " +
                                  std::to_string(AutomationScript::kMaxLines) + " lines");
}

TEST(AutomationScript, DeeplyNestedLinesAreReportedNotParsed) {
  // Deep enough to exhaust the stack of a reader that recurses without a limit. The brackets are
  // balanced, so the depth is the only thing wrong with the line.
  const size_t depth = 100000;
  std::string line = "{\"tap\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
  AutomationScript script = AutomationScript::Parse("{\"quit\":true}\n" + line + "\n");
  ASSERT_EQ(script.errors().size(), 1u);
  EXPECT_THAT(script.errors()[0], HasSubstr("line 2: not JSON (lists and objects nested deeper"));
}

}  // namespace
}  // namespace cubby
