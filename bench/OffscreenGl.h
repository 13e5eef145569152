// An offscreen window with a GL ES context for benchmarks that draw. When none can be made (no
// display, no driver) the benchmark is marked skipped with the reason.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/GraphicsDevice.h"

namespace cubby::bench {

struct OffscreenGl {
  std::unique_ptr<Window> window;
  std::unique_ptr<GraphicsDevice> device;  // declared last: released before the window

  static OffscreenGl Open(benchmark::State& state, int width, int height) {
    OffscreenGl gl;
    WindowSettings ws;
    ws.width = width;
    ws.height = height;
    ws.mode = WindowMode::Offscreen;
    std::string error;
    gl.window = Window::Create(ws, &error);
    if (gl.window) gl.device = GraphicsDevice::Create(&error);
    if (!gl.device) state.SkipWithError(("no GL context: " + error).c_str());
    return gl;
  }
  explicit operator bool() const { return device != nullptr; }
};

}  // namespace cubby::bench
