// Pixel access and PNG encoding of Image through stb_image_write.
#include "engine/render/Image.h"

#include <cstdio>

#include "engine/log/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#else
#pragma GCC diagnostic pop
#endif

namespace cubby {

namespace {

// Reads and writes single pixels of a CPU image and saves it as PNG. WellFormed guards the pixel
// buffer before it is indexed, and WritePng goes through EncodePng, which flips the rows and
// collects stb's output in memory before a file is opened.
uint8_t ToByte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

// Besides the ranges, the buffer must have exactly the size the fields promise, because the fields
// are public and can be changed apart from it. The size_t cast keeps the product from overflowing
// int.
bool WellFormed(const Image& img) {
  return img.width > 0 && img.height > 0 && (img.channels == 3 || img.channels == 4) &&
         img.pixels.size() == size_t(img.width) * img.height * img.channels;
}

// The callback stb hands encoded bytes to; appending makes it work however many pieces they come
// in.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Color Image::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || !WellFormed(*this)) return Color::Black();
  // With width 4 and 3 channels, pixel (1, 2) starts at (2 * 4 + 1) * 3 = 27.
  const uint8_t* p = &pixels[(size_t(y) * width + x) * channels];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, channels == 4 ? p[3] / 255.0f : 1.0f};
}

void Image::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height || !WellFormed(*this)) return;
  uint8_t* p = &pixels[(size_t(y) * width + x) * channels];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  if (channels == 4) p[3] = ToByte(c.a);
}

// An image that is already RGB, or malformed, comes back as an unchanged copy.
Image Image::ToRGB() const {
  if (channels == 3 || !WellFormed(*this)) return *this;
  Image out(width, height, 3);
  for (size_t i = 0, n = size_t(width) * height; i < n; ++i)
    for (int c = 0; c < 3; ++c) out.pixels[i * 3 + c] = pixels[i * 4 + c];
  return out;
}

std::vector<uint8_t> EncodePng(const Image& image) {
  std::vector<uint8_t> out;
  if (!WellFormed(image)) return out;
  // stb writes the first row given at the top, so hand it the rows top-down.
  size_t row = size_t(image.width) * image.channels;
  // In an image 3 rows high, output row 0 is copied from stored row 2.
  std::vector<uint8_t> flipped(image.pixels.size());
  for (int y = 0; y < image.height; ++y)
    std::copy_n(&image.pixels[size_t(image.height - 1 - y) * row], row, &flipped[size_t(y) * row]);
  if (!stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, image.channels,
                              flipped.data(), static_cast<int>(row)))
    out.clear();
  return out;
}

bool WritePng(const std::string& path, const Image& image) {
  std::vector<uint8_t> bytes = EncodePng(image);
  if (bytes.empty()) {
    Log::Warning("WritePng: nothing to write to '" + path + "' (empty or malformed image)");
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    Log::Warning("WritePng: cannot open '" + path + "' for writing");
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition so that it runs even after a short write; it can itself
  // fail while flushing buffered data.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) Log::Warning("WritePng: writing '" + path + "' failed");
  return ok;
}

}  // namespace cubby
