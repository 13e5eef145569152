// A seeded fixed-step run of the variant through the whole program, headless and in-process,
// repeats: the same seed, step and script give the same event log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"

namespace cubby::app {
namespace {

using testing::Named;
using testing::RunFolder;
using testing::RunScript;
using testing::SaveVariantLevel;
using testing::ScriptedRun;

// A run of the variant on level 2 in its own folder: the saved record names the level.
ScriptedRun PlayLevel2(const char* button) {
  RunFolder dir;
  SaveVariantLevel(dir, 2);
  const std::string script = std::string("{\"wait_frames\":3}\n{\"tap\":\"") + button +
                             "\"}\n{\"wait_event\":\"variant_end\",\"timeout_seconds\":120}\n"
                             "{\"wait_frames\":2}\n{\"quit\":true}\n";
  return RunScript(dir, script, {"--game", "variant", "--fixed-dt", "0.033333", "--seed", "7"});
}

TEST(VariantRun, TheSameSeedStepAndScriptGiveTheSameEventLog) {
  // The computer's units draw from the framework's generator, seeded with the run's seed.
  for (const char* button : {"BtnHide", "BtnSeek"}) {
    SCOPED_TRACE(button);
    const ScriptedRun first = PlayLevel2(button), second = PlayLevel2(button);
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_FALSE(Named(first, "variant_end").empty());
    EXPECT_EQ(first.lines, second.lines);
  }
}

}  // namespace
}  // namespace cubby::app
