// MenuHud: shown and hidden as a whole; the screen's object carries everything.
#include "variant/MenuHud.h"

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace cubby::variant {

void MenuHud::Show() {
  if (gameObject()->activeSelf()) return;
  gameObject()->SetActive(true);
  EventLog::Emit("screen", Json{{"name", "MenuHud"}, {"open", true}});
}

void MenuHud::Hide() {
  if (!gameObject()->activeSelf()) return;
  gameObject()->SetActive(false);
  EventLog::Emit("screen", Json{{"name", "MenuHud"}, {"open", false}});
}

}  // namespace cubby::variant
