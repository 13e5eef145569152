// The "screen" event.
#include "ui/screens/ScreenEvent.h"

#include <string>

#include "engine/json/Json.h"
#include "engine/log/Log.h"

namespace cubby::ui {

// Packs a copy of the panel's name and its open flag into one JSON log event.
void EmitScreenEvent(std::string_view name, bool open) {
  EventLog::Emit("screen", Json{{"name", std::string(name)}, {"open", open}});
}

}  // namespace cubby::ui
