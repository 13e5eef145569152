// Loads SDL with the system's dynamic loader and fills the table of its entry points.
#include <atomic>
#include <mutex>

#include "engine/platform/DynamicLibrary.h"
#include "engine/platform/Sdl_internal.h"

namespace cubby::sdl {

namespace {

std::atomic<const Api*> loaded{nullptr};

template <typename Fn>
bool Resolve(void* library, const char* name, Fn& out, std::string& error) {
  return dynlib::Resolve(library, "SDL", name, out, error);
}

bool Fill(void* lib, Api& api, std::string& e) {
  return Resolve(lib, "SDL_GetError", api.GetError, e) &&
         Resolve(lib, "SDL_InitSubSystem", api.InitSubSystem, e) &&
         Resolve(lib, "SDL_QuitSubSystem", api.QuitSubSystem, e) &&
         Resolve(lib, "SDL_WasInit", api.WasInit, e) &&
         Resolve(lib, "SDL_SetHint", api.SetHint, e) &&
         Resolve(lib, "SDL_SetHintWithPriority", api.SetHintWithPriority, e) &&
         Resolve(lib, "SDL_ResetHint", api.ResetHint, e) &&
         Resolve(lib, "SDL_GetKeyName", api.GetKeyName, e) &&
         Resolve(lib, "SDL_PollEvent", api.PollEvent, e) &&
         Resolve(lib, "SDL_CreateWindow", api.CreateWindow, e) &&
         Resolve(lib, "SDL_DestroyWindow", api.DestroyWindow, e) &&
         Resolve(lib, "SDL_GetWindowSize", api.GetWindowSize, e) &&
         Resolve(lib, "SDL_GetWindowDisplayMode", api.GetWindowDisplayMode, e) &&
         Resolve(lib, "SDL_GetCurrentVideoDriver", api.GetCurrentVideoDriver, e) &&
         Resolve(lib, "SDL_GL_ResetAttributes", api.GL_ResetAttributes, e) &&
         Resolve(lib, "SDL_GL_SetAttribute", api.GL_SetAttribute, e) &&
         Resolve(lib, "SDL_GL_CreateContext", api.GL_CreateContext, e) &&
         Resolve(lib, "SDL_GL_DeleteContext", api.GL_DeleteContext, e) &&
         Resolve(lib, "SDL_GL_MakeCurrent", api.GL_MakeCurrent, e) &&
         Resolve(lib, "SDL_GL_SetSwapInterval", api.GL_SetSwapInterval, e) &&
         Resolve(lib, "SDL_GL_GetProcAddress", api.GL_GetProcAddress, e) &&
         Resolve(lib, "SDL_GL_GetDrawableSize", api.GL_GetDrawableSize, e) &&
         Resolve(lib, "SDL_GL_SwapWindow", api.GL_SwapWindow, e) &&
         Resolve(lib, "SDL_GetCurrentAudioDriver", api.GetCurrentAudioDriver, e) &&
         Resolve(lib, "SDL_OpenAudioDevice", api.OpenAudioDevice, e) &&
         Resolve(lib, "SDL_CloseAudioDevice", api.CloseAudioDevice, e) &&
         Resolve(lib, "SDL_PauseAudioDevice", api.PauseAudioDevice, e);
}

}  // namespace

const Api* Load(std::string* error) {
  // A failed load is remembered too: the loader's search and its error text do not change
  // within a run, and a window that falls back to offscreen asks twice.
  static std::once_flag once;
  static std::string failure;
  std::call_once(once, [] {
    // The names SDL 2's library goes by: the versioned name a Linux package installs, the
    // development link, and the plain name an Android package ships.
    void* library =
        dynlib::OpenFirst("SDL", {"libSDL2-2.0.so.0", "libSDL2-2.0.so", "libSDL2.so"}, failure);
    if (!library) return;
    // Kept for the life of the process: SDL's threads and atexit work must never outlive it.
    static Api api{};
    if (!Fill(library, api, failure)) return;
    loaded.store(&api, std::memory_order_release);
  });
  const Api* api = loaded.load(std::memory_order_acquire);
  if (!api && error) *error = failure;
  return api;
}

const Api* IfLoaded() { return loaded.load(std::memory_order_acquire); }

}  // namespace cubby::sdl
