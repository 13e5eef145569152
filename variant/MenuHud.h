// The menu screen: the player's level and the Hide and Seek buttons.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"

namespace cubby {
class Button;
class Text;
}  // namespace cubby

namespace cubby::variant {

class MenuHud : public Component {
 public:
  Button* BtnSeek = nullptr;
  Button* BtnHide = nullptr;
  Text* TxtLevelName = nullptr;

  void Show();
  void Hide();
  // The level text for the saved level (the first level scene is "LEVEL 1"), in capitals like
  // the menu's buttons.
  static std::string LevelText(int32_t level);
  void ShowLevel(int32_t level);
};

}  // namespace cubby::variant
