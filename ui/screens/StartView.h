// StartView: the start panel's level label and coin balance, shown from level load until play
// begins.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby {
class GameObject;
class Text;
}  // namespace cubby

namespace cubby::ui {

class StartView final : public Component {
 public:
  Ref<Text> textLevel;
  Ref<Text> textCoin;
  // The start panel: shown while a level waits to start, hidden when play begins.
  Ref<GameObject> inactiveOnPlayGame;

  // "关卡 " and the level number.
  void SetLevel(int level);
  // The coin balance in decimal.
  void SetCoin(int coin);
  void Open();
  void Close();
};

}  // namespace cubby::ui
