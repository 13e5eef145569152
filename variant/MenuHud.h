// The menu screen: the level's name and the Hide and Seek buttons.
#pragma once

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
};

}  // namespace cubby::variant
