// Loads fontconfig with the system's dynamic loader and fills the table of its entry points.
#include <dlfcn.h>

#include <mutex>

#include "engine/ui/Fontconfig_internal.h"

namespace cubby::fc {

namespace {

// The versioned name a Linux package installs, then the development link.
constexpr const char* kLibraryNames[] = {"libfontconfig.so.1", "libfontconfig.so"};

template <typename Fn>
bool Resolve(void* library, const char* name, Fn& out, std::string& error) {
  void* symbol = ::dlsym(library, name);
  if (!symbol) {
    error = std::string("fontconfig has no ") + name;
    return false;
  }
  out = reinterpret_cast<Fn>(symbol);
  return true;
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
    void* library = nullptr;
    std::string tried;
    for (const char* name : kLibraryNames) {
      library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (library) break;
      if (!tried.empty()) tried += "; ";
      const char* why = ::dlerror();
      tried += why ? why : name;
    }
    if (!library) {
      failure = "fontconfig could not be loaded (" + tried + ")";
      return;
    }
    // Kept for the life of the process, as fontconfig's own configuration is.
    if (Fill(library, api, failure)) loaded = &api;
  });
  if (!loaded && error) *error = failure;
  return loaded;
}

}  // namespace cubby::fc
