// The start panel: level label, coin balance, open and close.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/ui/screens/ScreenFixture.h"

namespace cubby::ui {
namespace {

using StartViewTest = ScreenFixture;

// The cases share one panel, so each call has to replace the earlier text. Coins print as plain
// digits without grouping, up to 2147483647, the largest 32-bit int.
TEST_F(StartViewTest, LabelsTheLevelAndTheCoins) {
  struct Case {
    int level, coins;
    const char* levelText;
    const char* coinText;
  } cases[] = {{1, 0, "关卡 1", "0"},
               {12, 250, "关卡 12", "250"},
               {1000, 2147483647, "关卡 1000", "2147483647"}};
  for (const Case& c : cases) {
    start->SetLevel(c.level);
    start->SetCoin(c.coins);
    EXPECT_EQ(start->textLevel->text(), c.levelText);
    EXPECT_EQ(start->textCoin->text(), c.coinText);
  }
}

// Close switches off the inner inactiveOnPlayGame object, not the view's own, and Open switches
// the same object back on.
TEST_F(StartViewTest, OpenAndCloseShowAndHideThePanel) {
  EXPECT_TRUE(start->inactiveOnPlayGame->activeSelf()) << "built open";
  start->Close();
  EXPECT_FALSE(start->inactiveOnPlayGame->activeSelf());
  EXPECT_TRUE(start->gameObject()->activeSelf()) << "the view itself stays";
  start->Open();
  EXPECT_TRUE(start->inactiveOnPlayGame->activeSelf());
}

}  // namespace
}  // namespace cubby::ui
