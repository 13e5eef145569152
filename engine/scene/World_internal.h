// What the World's source files share: the guard around component callbacks.
#pragma once

#include <exception>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace cubby::world_detail {

// A component's callback failing must not stop the frame for everyone else: log and go on.
template <typename F>
void Guarded(Component& c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " of '" + (c.gameObject() ? c.gameObject()->name() : "?") +
               "' failed: " + e.what());
  }
}

}  // namespace cubby::world_detail
