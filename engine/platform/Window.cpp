// Opens the SDL window and GL ES context (or the offscreen/headless stand-ins) and translates
// events.
#include "engine/platform/Window.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/log/Log.h"
#include "engine/platform/Sdl_internal.h"

namespace cubby {

namespace {

SDL_Window* AsWindow(void* p) { return static_cast<SDL_Window*>(p); }

// SDL's entry points once a window has been opened (which loaded them); every use below comes
// after a successful Open.
const sdl::Api& Sdl() { return *sdl::IfLoaded(); }

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

std::string KeyName(SDL_Keycode code) {
  std::string name = Sdl().GetKeyName(code);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string* error) {
  std::unique_ptr<Window> w(new Window());
  if (settings.mode == WindowMode::Headless) {
    w->headlessWidth_ = settings.width;
    w->headlessHeight_ = settings.height;
    return w;
  }
  std::string firstError;
  if (settings.mode == WindowMode::Auto && DisplayAvailable()) {
    if (w->Open(settings, false, &firstError)) return w;
    Log::Warning("Window: no GL ES context on the display (" + firstError +
                 "); rendering offscreen instead");
  } else if (settings.mode == WindowMode::Auto) {
    Log::Info("Window: no display found; rendering offscreen");
  }
  std::string offError;
  if (w->Open(settings, true, &offError)) return w;
  if (error) *error = firstError.empty() ? offError : firstError + "; offscreen: " + offError;
  return nullptr;
}

bool Window::Open(const WindowSettings& settings, bool offscreen, std::string* error) {
  if (!sdl::Load(error)) return false;
  // The environment's SDL_VIDEODRIVER picks the display driver; the fallback overrides it.
  if (offscreen)
    Sdl().SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  else
    Sdl().ResetHint(SDL_HINT_VIDEODRIVER);
  // Let the program decide what a close request means; SDL must not quit on its own.
  Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("SDL video init failed: ") + Sdl().GetError();
    return false;
  }
  Sdl().GL_ResetAttributes();
  Sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  Sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Sdl().GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  Sdl().GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  Sdl().GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* win =
      Sdl().CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, flags);
  if (!win) {
    if (error) *error = std::string("window creation failed: ") + Sdl().GetError();
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_GLContext ctx = Sdl().GL_CreateContext(win);
  if (!ctx) {
    if (error) *error = std::string("GL ES 3.0 context creation failed: ") + Sdl().GetError();
    Sdl().DestroyWindow(win);
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  Sdl().GL_MakeCurrent(win, ctx);
  Sdl().GL_SetSwapInterval(0);
  window_ = win;
  context_ = ctx;
  hasGL_ = true;
  offscreen_ = offscreen;
  // The offscreen driver's surface is a pbuffer, whose swap does nothing: nothing else ever makes
  // the driver wait for a frame, so the commands of frame after frame queue up unexecuted.
  // Finishing each frame at the swap is what a real window's swap does through vsync. The entry
  // point comes through SDL's GL loader; no GL header is needed here.
  finishFrame_ =
      offscreen ? reinterpret_cast<void (*)()>(Sdl().GL_GetProcAddress("glFinish")) : nullptr;
  const char* drv = Sdl().GetCurrentVideoDriver();
  driver_ = drv ? drv : "unknown";
  return true;
}

Window::~Window() {
  if (context_) Sdl().GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) {
    Sdl().DestroyWindow(AsWindow(window_));
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
  }
}

int Window::DrawableWidth() const {
  if (!window_) return headlessWidth_;
  int w = 0, h = 0;
  Sdl().GL_GetDrawableSize(AsWindow(window_), &w, &h);
  return w;
}

int Window::DrawableHeight() const {
  if (!window_) return headlessHeight_;
  int w = 0, h = 0;
  Sdl().GL_GetDrawableSize(AsWindow(window_), &w, &h);
  return h;
}

void Window::Swap() {
  if (!window_) return;
  Sdl().GL_SwapWindow(AsWindow(window_));
  if (finishFrame_) finishFrame_();
}

bool Window::SetVsync(bool on) {
  if (!context_ || offscreen_) return false;
  return Sdl().GL_SetSwapInterval(on ? 1 : 0) == 0;
}

int Window::RefreshRate() const {
  if (!window_ || offscreen_) return 0;
  SDL_DisplayMode mode{};
  if (Sdl().GetWindowDisplayMode(AsWindow(window_), &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void* Window::GetProcAddress(const char* name) {
  const sdl::Api* api = sdl::IfLoaded();
  if (!api || !api->WasInit(SDL_INIT_VIDEO)) return nullptr;
  return api->GL_GetProcAddress(name);
}

void Window::PollEvents(std::vector<WindowEvent>& out) {
  if (!window_) return;
  int winW = 1, winH = 1;
  Sdl().GetWindowSize(AsWindow(window_), &winW, &winH);
  int drawW = DrawableWidth(), drawH = DrawableHeight();
  // Mouse positions come in window points; the renderer counts drawable pixels from the bottom.
  float sx = winW > 0 ? static_cast<float>(drawW) / winW : 1.0f;
  float sy = winH > 0 ? static_cast<float>(drawH) / winH : 1.0f;
  auto fingerId = [this](SDL_FingerID id) {
    for (size_t i = 0; i < fingers_.size(); ++i)
      if (fingers_[i] == static_cast<long long>(id)) return static_cast<int>(i) + 1;
    fingers_.push_back(static_cast<long long>(id));
    return static_cast<int>(fingers_.size());
  };
  SDL_Event e;
  while (Sdl().PollEvent(&e)) {
    WindowEvent ev;
    switch (e.type) {
      case SDL_QUIT:
        ev.type = WindowEvent::Type::Quit;
        out.push_back(ev);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches also arrive as synthetic mouse events; those are reported as touches below.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::PointerDown
                                                : WindowEvent::Type::PointerUp;
        ev.x = e.button.x * sx;
        ev.y = drawH - e.button.y * sy;
        out.push_back(ev);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        ev.type = WindowEvent::Type::PointerMove;
        ev.x = e.motion.x * sx;
        ev.y = drawH - e.motion.y * sy;
        out.push_back(ev);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        ev.type = e.type == SDL_FINGERDOWN ? WindowEvent::Type::PointerDown
                  : e.type == SDL_FINGERUP ? WindowEvent::Type::PointerUp
                                           : WindowEvent::Type::PointerMove;
        ev.isTouch = true;
        ev.pointerId = fingerId(e.tfinger.fingerId);
        // Finger positions are normalised to the window, top-left origin.
        ev.x = e.tfinger.x * drawW;
        ev.y = (1.0f - e.tfinger.y) * drawH;
        out.push_back(ev);
        if (e.type == SDL_FINGERUP) {
          // Free the slot so ids stay small; later fingers reuse it.
          fingers_[ev.pointerId - 1] = -1;
          while (!fingers_.empty() && fingers_.back() == -1) fingers_.pop_back();
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        ev.type = e.type == SDL_KEYDOWN ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
        ev.key = KeyName(e.key.keysym.sym);
        ev.repeat = e.key.repeat != 0;
        out.push_back(ev);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            if (!paused_) {
              paused_ = true;
              ev.type = WindowEvent::Type::Paused;
              out.push_back(ev);
            }
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            if (paused_) {
              paused_ = false;
              ev.type = WindowEvent::Type::Resumed;
              out.push_back(ev);
            }
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            ev.type = e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ? WindowEvent::Type::FocusLost
                                                                   : WindowEvent::Type::FocusGained;
            out.push_back(ev);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            ev.type = WindowEvent::Type::Resized;
            ev.width = DrawableWidth();
            ev.height = DrawableHeight();
            out.push_back(ev);
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace cubby
