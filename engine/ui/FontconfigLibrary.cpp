// Loads fontconfig with the system's dynamic loader and fills the table of its entry points.
#include <mutex>

#include "engine/platform/DynamicLibrary.h"
#include "engine/ui/Fontconfig_internal.h"

namespace cubby::fc {

namespace {

template <typename Fn>
bool Resolve(void* library, const char* name, Fn& out, std::string& error) {
  return dynlib::Resolve(library, "fontconfig", name, out, error);
}

bool Fill(void* lib, Api& api, std::string& e) {
  return Resolve(lib, "FcInit", api.Init, e) && Resolve(lib, "FcNameParse", api.NameParse, e) &&
         Resolve(lib, "FcConfigSubstitute", api.ConfigSubstitute, e) &&
         Resolve(lib, "FcDefaultSubstitute", api.DefaultSubstitute, e) &&
         Resolve(lib, "FcFontMatch", api.FontMatch, e) &&
         Resolve(lib, "FcPatternGetString", api.PatternGetString, e) &&
         Resolve(lib, "FcPatternGetInteger", api.PatternGetInteger, e) &&
         Resolve(lib, "FcPatternDestroy", api.PatternDestroy, e);
}

}  // namespace

const Api* Load(std::string* error) {
  static std::once_flag once;
  static std::string failure;
  static Api api{};
  static const Api* loaded = nullptr;
  std::call_once(once, [] {
    // The versioned name a Linux package installs, then the development link.
    void* library =
        dynlib::OpenFirst("fontconfig", {"libfontconfig.so.1", "libfontconfig.so"}, failure);
    if (!library) return;
    // Kept for the life of the process, as fontconfig's own configuration is.
    if (Fill(library, api, failure)) loaded = &api;
  });
  if (!loaded && error) *error = failure;
  return loaded;
}

}  // namespace cubby::fc
