// The fontconfig functions the default font's lookup calls, from the library loaded with the
// system's dynamic loader the first time a lookup needs it (the kept lookup usually answers, and
// fontconfig brings freetype, expat, libpng, zlib and brotli with it).
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace cubby::fc {

struct Api {
  decltype(&::FcInit) Init;
  decltype(&::FcNameParse) NameParse;
  decltype(&::FcConfigSubstitute) ConfigSubstitute;
  decltype(&::FcDefaultSubstitute) DefaultSubstitute;
  decltype(&::FcFontMatch) FontMatch;
  decltype(&::FcPatternGetString) PatternGetString;
  decltype(&::FcPatternGetInteger) PatternGetInteger;
  decltype(&::FcPatternDestroy) PatternDestroy;
};

// Loads fontconfig once and returns its functions; null with the reason in *error when it
// cannot be loaded or lacks one of them (the answer is kept for the run).
const Api* Load(std::string* error = nullptr);

}  // namespace cubby::fc
