// SDL's entry points, loaded on first use: a run that opens no window and no audio output never
// maps SDL nor the display and sound libraries beneath it (about sixty on a desktop Linux), which
// would otherwise cost more start-up time than the rest of a headless run. Only engine/platform
// includes it.
#pragma once

#include <SDL.h>

#include <string>

namespace cubby::sdl {

// One member per SDL function the platform calls, named as in SDL without the prefix.
struct Api {
  decltype(&::SDL_GetError) GetError;
  decltype(&::SDL_InitSubSystem) InitSubSystem;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem;
  decltype(&::SDL_WasInit) WasInit;
  decltype(&::SDL_SetHint) SetHint;
  decltype(&::SDL_SetHintWithPriority) SetHintWithPriority;
  decltype(&::SDL_ResetHint) ResetHint;
  decltype(&::SDL_GetKeyName) GetKeyName;
  decltype(&::SDL_PollEvent) PollEvent;
  decltype(&::SDL_CreateWindow) CreateWindow;
  decltype(&::SDL_DestroyWindow) DestroyWindow;
  decltype(&::SDL_GetWindowSize) GetWindowSize;
  decltype(&::SDL_GetWindowDisplayMode) GetWindowDisplayMode;
  decltype(&::SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
  decltype(&::SDL_GL_ResetAttributes) GL_ResetAttributes;
  decltype(&::SDL_GL_SetAttribute) GL_SetAttribute;
  decltype(&::SDL_GL_CreateContext) GL_CreateContext;
  decltype(&::SDL_GL_DeleteContext) GL_DeleteContext;
  decltype(&::SDL_GL_MakeCurrent) GL_MakeCurrent;
  decltype(&::SDL_GL_SetSwapInterval) GL_SetSwapInterval;
  decltype(&::SDL_GL_GetProcAddress) GL_GetProcAddress;
  decltype(&::SDL_GL_GetDrawableSize) GL_GetDrawableSize;
  decltype(&::SDL_GL_SwapWindow) GL_SwapWindow;
  decltype(&::SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
  decltype(&::SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&::SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&::SDL_PauseAudioDevice) PauseAudioDevice;
};

// Loads SDL and every entry point above the first time it is called (from any thread); later
// calls return the same table. Null when SDL or one of its functions cannot be found, with why in
// *error.
const Api* Load(std::string* error = nullptr);

// The table if SDL has been loaded already, else null; never loads it.
const Api* IfLoaded();

}  // namespace cubby::sdl
