// The "screen" event every panel emits when it opens or closes, so scripts and tools can follow
// which screen the player is looking at.
#pragma once

#include <string_view>

namespace cubby::ui {

// Emits "screen" {"name": name, "open": open}.
void EmitScreenEvent(std::string_view name, bool open);

}  // namespace cubby::ui
