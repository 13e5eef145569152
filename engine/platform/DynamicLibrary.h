// Libraries opened with the system's dynamic loader when first needed rather than linked (SDL,
// fontconfig, libcurl): a run that never needs one never maps it, nor what it brings with it.
// Every such library is opened once and kept for the life of the process.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace cubby::dynlib {

// Opens the first of names the loader finds (each symbol bound now, none made global) and
// returns its handle. Null when none opens, with "<label> could not be loaded (<why each
// failed>)" in error.
void* OpenFirst(std::string_view label, std::initializer_list<const char*> names,
                std::string& error);

// The address of the entry point name in library, or null.
void* Symbol(void* library, const char* name);

// Sets out to the entry point name; false, with "<label> has no <name>" in error, when the
// library lacks it.
template <typename Fn>
bool Resolve(void* library, std::string_view label, const char* name, Fn& out, std::string& error) {
  void* symbol = Symbol(library, name);
  if (!symbol) {
    error = std::string(label) + " has no " + name;
    return false;
  }
  out = reinterpret_cast<Fn>(symbol);
  return true;
}

}  // namespace cubby::dynlib
