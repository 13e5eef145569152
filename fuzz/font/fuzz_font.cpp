// fuzz_font: the font check must refuse any bytes stb_truetype would read out of bounds, and a
// font it accepts must map characters, rasterise glyphs and kern without fault. The first byte
// picks the face (so collections are reached too); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    cubby::Log::SetStderrLevel(cubby::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  if (size < 1) return 0;
  const int face = data[0] % 4;
  std::string error;
  auto font =
      cubby::Font::FromMemory(std::vector<uint8_t>(data + 1, data + size), face, "fuzz", &error);
  if (!font) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  // Characters the game draws (Latin, digits, a few of its Chinese ones) and every glyph the
  // tiny seeds map.
  static const uint32_t kCharacters[] = {'A', 'B', 'C', '0', ' ', 0x5173, 0x53d1, 0x73b0, 0x10000};
  for (uint32_t c : kCharacters) {
    (void)font->HasGlyph(c);
    (void)font->Glyph(c);
    (void)font->Kerning('A', c);
  }
  for (uint32_t c = 0x20; c < 0x80; c += 7) (void)font->Glyph(c);
  return 0;
}
