// StartView: texts and the panel's show and hide.
#include "ui/screens/StartView.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace cubby::ui {

// Writes the level label and coin balance and toggles the start panel; each method skips its work
// when its reference is unset, so a partly wired panel is tolerated.
void StartView::SetLevel(int level) {
  if (textLevel) textLevel->SetText("关卡 " + std::to_string(level));
}

void StartView::SetCoin(int coin) {
  if (textCoin) textCoin->SetText(std::to_string(coin));
}

void StartView::Open() {
  if (inactiveOnPlayGame) inactiveOnPlayGame->SetActive(true);
}

void StartView::Close() {
  if (inactiveOnPlayGame) inactiveOnPlayGame->SetActive(false);
}

}  // namespace cubby::ui
