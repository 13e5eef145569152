// The program's window and its OpenGL ES 3.0 context, and the platform events it receives.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace cubby {

// How the window is opened.
enum class WindowMode {
  // A real window when a display is available, otherwise SDL's offscreen driver (EGL, no display
  // needed); the same rendering code runs in both.
  Auto,
  // Always the offscreen driver: renders, but nothing appears on screen.
  Offscreen,
  // No window and no GL context at all (--headless): the renderer must stay off.
  Headless,
};

struct WindowSettings {
  int width = 540;
  int height = 960;
  std::string title = "cubby";
  WindowMode mode = WindowMode::Auto;
  bool resizable = true;
};

// One platform event, already translated from the video system's own types.
// Pointer positions are in drawable pixels with the origin at the BOTTOM-LEFT corner, the way the
// renderer's viewport counts them.
struct WindowEvent {
  enum class Type {
    PointerDown,
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    Quit,     // the user or the system asked the program to close
    Paused,   // minimised or hidden: the app should save and stop simulating
    Resumed,  // restored or shown again after Paused
    FocusLost,    // another window took the keyboard focus; the window is still shown
    FocusGained,  // the focus came back
    Resized,  // the drawable size changed (width, height)
  };
  Type type = Type::Quit;
  // Pointer events: 0 for the mouse, finger ids (from 1) for touches.
  int pointerId = 0;
  bool isTouch = false;
  float x = 0, y = 0;
  // Key events: a lower-case key name such as "space", "w", "up", "escape", "return", "1".
  std::string key;
  bool repeat = false;
  // Resized: the new drawable size.
  int width = 0, height = 0;
};

// A window with a GL ES 3.0 context (depth 24, double buffered, vsync off), or the headless
// stand-in. The program creates one at start-up; tests create one to get a real GL context. Only
// one should exist at a time because the GL context is made current on the calling thread.
class Window {
 public:
  // Opens the window as settings ask. In Auto mode, when no DISPLAY/WAYLAND_DISPLAY is set or the
  // display driver cannot give a GL ES context, it retries with the offscreen driver and logs that
  // it did. Returns null (and sets error) when no mode could be opened; Headless never fails.
  static std::unique_ptr<Window> Create(const WindowSettings& settings,
                                        std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // True when a GL context exists (not Headless).
  bool HasGL() const { return hasGL_; }
  // True when rendering goes to the offscreen driver (no visible window).
  bool IsOffscreen() const { return offscreen_; }
  // The video driver in use ("x11", "wayland", "offscreen", or "none" when headless).
  const std::string& VideoDriver() const { return driver_; }

  // The size of the GL drawable in pixels (may differ from the window size on high-DPI screens).
  int DrawableWidth() const;
  int DrawableHeight() const;

  // Presents the back buffer. No-op when headless. Offscreen, where presenting shows nothing and
  // never waits, it waits for the frame's drawing to finish instead, so frames cannot pile up in
  // the GL driver (with Mesa's software renderer they used to, by hundreds of megabytes).
  void Swap();
  // Turns vertical sync on or off (off when the window opens). Returns true when the driver
  // took the setting; offscreen and headless windows have no display to sync to and return false.
  bool SetVsync(bool on);
  // The display's refresh rate in frames per second, or 0 when unknown (offscreen, headless).
  int RefreshRate() const;

  // Drains the pending platform events into out (appending). Called once per frame by the loop.
  void PollEvents(std::vector<WindowEvent>& out);

  // The address of a GL entry point, for code that needs an extension function. Null when headless.
  static void* GetProcAddress(const char* name);

 private:
  Window() = default;
  bool Open(const WindowSettings& settings, bool offscreen, std::string* error);

  void* window_ = nullptr;   // the SDL window
  void* context_ = nullptr;  // the SDL GL context
  bool hasGL_ = false;
  bool offscreen_ = false;
  void (*finishFrame_)() = nullptr;  // glFinish, offscreen only
  bool paused_ = false;
  std::string driver_ = "none";
  std::vector<long long> fingers_;  // touch ids by slot; -1 marks a free slot
  int headlessWidth_ = 0, headlessHeight_ = 0;
};

}  // namespace cubby
