// Creates the shared test window and device on first use.
#include "RenderTestContext.h"

#include <memory>

#include "engine/platform/Window.h"

namespace cubby::test {

namespace {
struct Context {
  std::unique_ptr<Window> window;
  std::unique_ptr<GraphicsDevice> device;  // destroyed before the window that owns the context
  std::string error;
};
}  // namespace

GraphicsDevice* Device() {
  static Context ctx = [] {
    Context c;
    WindowSettings s;
    s.width = 64;
    s.height = 64;
    s.title = "cubby render tests";
    s.resizable = false;
    c.window = Window::Create(s, &c.error);
    if (c.window && c.window->HasGL()) {
      c.device = GraphicsDevice::Create(&c.error);
      RenderCamera::SetScreenSize(c.window->DrawableWidth(), c.window->DrawableHeight());
    }
    if (!c.device) std::fprintf(stderr, "render tests: %s\n", c.error.c_str());
    return c;
  }();
  return ctx.device.get();
}

}  // namespace cubby::test
