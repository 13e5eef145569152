// The dynamic loader behind DynamicLibrary.h.
#include "engine/platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace cubby::dynlib {

// Tries the names in order and stops at the first that loads, collecting dlerror's text straight
// after each failure because the next loader call may replace it.
void* OpenFirst(std::string_view label, std::initializer_list<const char*> names,
                std::string& error) {
  std::string tried;
  for (const char* name : names) {
    if (void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) return library;
    if (!tried.empty()) tried += "; ";
    const char* why = ::dlerror();
    tried += why ? why : name;
  }
  error = std::string(label) + " could not be loaded (" + tried + ")";
  return nullptr;
}

// A null library yields null, which Resolve reports as a missing entry point.
void* Symbol(void* library, const char* name) { return library ? ::dlsym(library, name) : nullptr; }

}  // namespace cubby::dynlib
