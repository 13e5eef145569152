// A CPU-side picture (8-bit RGB or RGBA) read back from the GPU or made in code, and PNG encoding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace cubby {

// Pixels are stored row by row from the BOTTOM row up, the order GL reads them back in; PNG
// encoding writes them top row first so the file looks as the screen did.
struct Image {
  int width = 0;
  int height = 0;
  int channels = 4;  // 3 (RGB) or 4 (RGBA)
  std::vector<uint8_t> pixels;

  Image() = default;
  Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(size_t(w) * h * c, 0) {}
  bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
  // The pixel at (x, y) counted from the bottom-left; black outside the image.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  // A copy with only the red, green and blue channels.
  Image ToRGB() const;
};

// The image as PNG file bytes; empty when the image is empty or malformed.
std::vector<uint8_t> EncodePng(const Image& image);

// Writes the image as a PNG file, replacing any file there. False (after a warning naming the
// path) when the image is empty or the file cannot be written; the caller's program goes on.
bool WritePng(const std::string& path, const Image& image);

}  // namespace cubby
