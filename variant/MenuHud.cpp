// MenuHud: shown and hidden as a whole; the screen's object carries everything.
#include "variant/MenuHud.h"

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace cubby::variant {

// Opens and closes the menu screen by switching its whole game object on or off; a "screen" event
// is logged only when that state changes, so a repeated Show or Hide does nothing.
void MenuHud::Show() {
  if (gameObject()->activeSelf()) return;
  gameObject()->SetActive(true);
  EventLog::Emit("screen", Json{{"name", "MenuHud"}, {"open", true}});
}

std::string MenuHud::LevelText(int32_t level) { return "LEVEL " + std::to_string(level); }

void MenuHud::ShowLevel(int32_t level) {
  // The label is optional: without one, the call does nothing.
  if (TxtLevelName) TxtLevelName->SetText(LevelText(level));
}

void MenuHud::Hide() {
  if (!gameObject()->activeSelf()) return;
  gameObject()->SetActive(false);
  EventLog::Emit("screen", Json{{"name", "MenuHud"}, {"open", false}});
}

}  // namespace cubby::variant
