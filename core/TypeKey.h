// Class identities and class names worked out at compile time, so that the framework can key
// maps by class and log class names without run-time type information.
#pragma once

#include <string_view>

namespace cubby::core {

// The identity of a class: the address of a per-class static. Equal keys mean the same class.
using TypeKey = const void*;

namespace detail {
template <class T>
struct TypeKeyTag {
  static constexpr char tag = 0;
};

// Cuts the type out of the compiler's pretty function name ("... [with T = X; ...]" for GCC,
// "... [T = X]" for clang).
constexpr std::string_view ExtractTypeName(std::string_view pretty) {
  std::size_t start = pretty.find("T = ");
  if (start == std::string_view::npos) return "?";
  start += 4;
  std::size_t end = pretty.find_first_of(";]", start);
  if (end == std::string_view::npos) end = pretty.size();
  return pretty.substr(start, end - start);
}
}  // namespace detail

// The key of class T. Cv-qualifiers are not stripped: callers pass plain class types.
template <class T>
constexpr TypeKey KeyOf() {
  return &detail::TypeKeyTag<T>::tag;
}

// The qualified name of class T as the compiler spells it, e.g. "cubby::core::Context".
template <class T>
constexpr std::string_view TypeNameOf() {
  return detail::ExtractTypeName(__PRETTY_FUNCTION__);
}

// The bare class name without its namespaces or enclosing classes, e.g. "Context" for
// "cubby::core::Context"; template arguments are kept ("StateManager<game::GameState>").
constexpr std::string_view ShortTypeName(std::string_view qualified) {
  int depth = 0;
  std::size_t cut = 0;
  for (std::size_t i = 0; i < qualified.size(); ++i) {
    char c = qualified[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
      cut = i + 2;
      ++i;
    }
  }
  return qualified.substr(cut);
}

}  // namespace cubby::core
