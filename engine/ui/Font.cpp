// Font loading through stb_truetype, the fontconfig default lookup and the distance-field atlas.
#include "engine/ui/Font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>

#include "engine/log/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Settings.h"
#include "engine/render/Texture.h"
#include "engine/ui/FontCheck.h"
#include "engine/ui/FontLookupCache.h"
#include "engine/ui/Fontconfig_internal.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace cubby {

namespace {
constexpr int kAtlasWidth = 1024;
// Two shelves of glyphs at the base size (about thirty ideographs): a start's few labels fit, and
// the atlas doubles as a run shows more, instead of clearing and uploading 2 MB up front.
constexpr int kAtlasStartHeight = 128;
constexpr int kAtlasMaxHeight = 2048;
// Distance-field slope: the value falls from kEdge to 0 over kPadding pixels.
constexpr float kDistScale = 128.0f / Font::kPadding;

std::shared_ptr<Font>& DefaultSlot() {
  static std::shared_ptr<Font> font;
  return font;
}
bool& DefaultResolved() {
  static bool resolved = false;
  return resolved;
}
// What the default font asks fontconfig for: a font with Chinese characters.
constexpr const char* kDefaultPattern = ":lang=zh-cn";
}  // namespace

struct Font::Impl {
  // The font's bytes: a read-only mapping of its file, or bytes the font owns (from memory, or
  // read from a file that cannot be mapped).
  std::span<const uint8_t> bytes;
  std::vector<uint8_t> owned;
  void* mapping = nullptr;
  size_t mappingSize = 0;
  FontFaceLayout layout;
  stbtt_fontinfo info{};

  ~Impl() {
    if (mapping) ::munmap(mapping, mappingSize);
  }
  void Own(std::vector<uint8_t> data) {
    owned = std::move(data);
    bytes = owned;
  }
};

namespace {

// Maps a regular file read-only, as the system's own font libraries do: a CJK font is several
// megabytes of which the glyphs shown touch a few pages, and reading it all cost start-up a copy
// and the zeroed memory to copy into. Null when the file cannot be mapped (a pipe, an empty
// file); the caller reads it instead. Fonts are replaced by writing a new file, never rewritten
// in place, so a mapped font keeps its bytes for the run.
void* MapFile(const std::string& path, size_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  void* mapping = nullptr;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    size = static_cast<size_t>(st.st_size);
    mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapping == MAP_FAILED) mapping = nullptr;
  }
  ::close(fd);
  return mapping;
}

// The glyph's signed distance field exactly as stbtt_GetGlyphSDF makes it (the same box, the
// same bytes), at a fraction of its cost. stb measures every pixel against every edge of the
// outline and counts every edge's crossings of the pixel's row; a CJK glyph has hundreds of
// edges, so one glyph took over a millisecond. Here a distance only matters below the reach
// where the field saturates (0 outside, 255 inside), so each row keeps the edges whose boxes come
// within that reach and the edges its crossing test can count, and each pixel skips the edges
// whose boxes lie farther than the reach. Every distance and crossing that is still computed is
// computed with stb's own arithmetic, and the nearest distance is a minimum, so skipping edges
// that cannot be nearer than the reach changes no byte. Empty (w = h = 0) for a blank glyph.
std::vector<unsigned char> DistanceFieldOf(const stbtt_fontinfo* info, float scale, int glyph,
                                           int padding, unsigned char onedge, float distScale,
                                           int& w, int& h, int& xoff, int& yoff) {
  w = h = xoff = yoff = 0;
  if (scale == 0) return {};
  int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(info, glyph, scale, scale, 0.0f, 0.0f, &ix0, &iy0, &ix1, &iy1);
  if (ix0 == ix1 || iy0 == iy1) return {};
  ix0 -= padding;
  iy0 -= padding;
  ix1 += padding;
  iy1 += padding;
  w = ix1 - ix0;
  h = iy1 - iy0;
  xoff = ix0;
  yoff = iy0;
  const float scaleX = scale, scaleY = -scale;  // the bitmap's rows run downwards

  stbtt_vertex* verts = nullptr;
  const int n = stbtt_GetGlyphShape(info, glyph, &verts);
  // Beyond this distance the value saturates on both sides of the edge (one pixel to spare).
  const float reach = distScale > 0
                          ? static_cast<float>(std::max<int>(onedge, 255 - onedge)) / distScale + 1
                          : 999999.0f;
  struct Edge {
    float inv = 0;                      // stb's precomputed inverse length (or curvature)
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // pixel space, as stb scales them
    float boxX0 = 0, boxY0 = 0, boxX1 = 0, boxY1 = 0;
    bool measured = false;              // stb measures distances to it
  };
  std::vector<Edge> edges(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0, j = n - 1; i < n; j = i++) {
    Edge& e = edges[static_cast<size_t>(i)];
    const stbtt_vertex& v = verts[i];
    if (v.type == STBTT_vline) {
      float x0 = v.x * scaleX, y0 = v.y * scaleY;
      float x1 = verts[j].x * scaleX, y1 = verts[j].y * scaleY;
      float dist = static_cast<float>(STBTT_sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)));
      e.inv = (dist == 0) ? 0.0f : 1.0f / dist;
    } else if (v.type == STBTT_vcurve) {
      float x2 = verts[j].x * scaleX, y2 = verts[j].y * scaleY;
      float x1 = v.cx * scaleX, y1 = v.cy * scaleY;
      float x0 = v.x * scaleX, y0 = v.y * scaleY;
      float bx = x0 - 2 * x1 + x2, by = y0 - 2 * y1 + y2;
      float len2 = bx * bx + by * by;
      e.inv = len2 != 0.0f ? 1.0f / (bx * bx + by * by) : 0.0f;
    }
    if (i == 0) continue;  // an outline starts with a move; stb measures from the second vertex
    e.x0 = v.x * scaleX;
    e.y0 = v.y * scaleY;
    e.x2 = verts[i - 1].x * scaleX;
    e.y2 = verts[i - 1].y * scaleY;
    if (v.type == STBTT_vline && e.inv != 0.0f) {
      e.measured = true;
      e.x1 = e.x2;
      e.y1 = e.y2;
    } else if (v.type == STBTT_vcurve) {
      e.measured = true;
      e.x1 = v.cx * scaleX;
      e.y1 = v.cy * scaleY;
    }
    e.boxX0 = std::min(std::min(e.x0, e.x1), e.x2);
    e.boxY0 = std::min(std::min(e.y0, e.y1), e.y2);
    e.boxX1 = std::max(std::max(e.x0, e.x1), e.x2);
    e.boxY1 = std::max(std::max(e.y0, e.y1), e.y2);
  }

  // Where an edge crosses a row, as stbtt__compute_crossings_x finds it for a point of that row:
  // everything that depends only on the row is worked out once, and a point at x counts the
  // crossing (adds dir to its winding number) when x > minX and, for a line, xInter < x, or, for
  // a curve, ((q0d - x) + a) + b < 0: the same operations, in the same order, as stb's.
  struct Crossing {
    bool curve = false;
    int minX = 0;
    float xInter = 0;          // a line's
    float q0d = 0, a = 0, b = 0;  // a curve's
    int dir = 0;
  };
  auto rowCrossings = [&](int i, float y, std::vector<Crossing>& out) {
    auto line = [&](int x0, int y0, int x1, int y1, int minX) {
      if (y > STBTT_min(y0, y1) && y < STBTT_max(y0, y1)) {
        Crossing c;
        c.minX = std::max(minX, STBTT_min(x0, x1));
        c.xInter = (y - y0) / (y1 - y0) * (x1 - x0) + x0;
        c.dir = (y0 < y1) ? 1 : -1;
        out.push_back(c);
      }
    };
    if (verts[i].type == STBTT_vline) {
      line((int)verts[i - 1].x, (int)verts[i - 1].y, (int)verts[i].x, (int)verts[i].y, INT_MIN);
      return;
    }
    if (verts[i].type != STBTT_vcurve) return;
    int x0 = (int)verts[i - 1].x, y0 = (int)verts[i - 1].y;
    int x1 = (int)verts[i].cx, y1 = (int)verts[i].cy;
    int x2 = (int)verts[i].x, y2 = (int)verts[i].y;
    const int ax = STBTT_min(x0, STBTT_min(x1, x2));
    const int ay = STBTT_min(y0, STBTT_min(y1, y2)), by = STBTT_max(y0, STBTT_max(y1, y2));
    if (!(y > ay && y < by)) return;
    float q0[2] = {(float)x0, (float)y0}, q1[2] = {(float)x1, (float)y1};
    float q2[2] = {(float)x2, (float)y2};
    if (equal(q0, q1) || equal(q1, q2)) {
      line((int)verts[i - 1].x, (int)verts[i - 1].y, (int)verts[i].x, (int)verts[i].y, ax);
      return;
    }
    // stbtt__ray_intersect_bezier with its ray (1, 0): the parameters of the hits depend on the
    // row only (a point's x enters only its distance along the ray).
    const float ray[2] = {1, 0};
    float q0perp = q0[1] * ray[0] - q0[0] * ray[1];
    float q1perp = q1[1] * ray[0] - q1[0] * ray[1];
    float q2perp = q2[1] * ray[0] - q2[0] * ray[1];
    float roperp = y * ray[0] - 0.0f * ray[1];
    float qa = q0perp - 2 * q1perp + q2perp;
    float qb = q1perp - q0perp;
    float qc = q0perp - roperp;
    float s0 = 0., s1 = 0.;
    int num_s = 0;
    if (qa != 0.0) {
      float discr = qb * qb - qa * qc;
      if (discr > 0.0) {
        float rcpna = -1 / qa;
        float d = (float)STBTT_sqrt(discr);
        s0 = (qb + d) * rcpna;
        s1 = (qb - d) * rcpna;
        if (s0 >= 0.0 && s0 <= 1.0) num_s = 1;
        if (d > 0.0 && s1 >= 0.0 && s1 <= 1.0) {
          if (num_s == 0) s0 = s1;
          ++num_s;
        }
      }
    } else {
      s0 = qc / (-2 * qb);
      if (s0 >= 0.0 && s0 <= 1.0) num_s = 1;
    }
    if (num_s == 0) return;
    float rcp_len2 = 1 / (ray[0] * ray[0] + ray[1] * ray[1]);
    float rayn_x = ray[0] * rcp_len2, rayn_y = ray[1] * rcp_len2;
    float q0d = q0[0] * rayn_x + q0[1] * rayn_y;
    float q1d = q1[0] * rayn_x + q1[1] * rayn_y;
    float q2d = q2[0] * rayn_x + q2[1] * rayn_y;
    float q10d = q1d - q0d;
    float q20d = q2d - q0d;
    for (int k = 0; k < num_s && k < 2; ++k) {
      const float sk = k == 0 ? s0 : s1;
      Crossing c;
      c.curve = true;
      c.minX = ax;
      c.q0d = q0d;
      c.a = sk * (2.0f - 2.0f * sk) * q10d;
      c.b = sk * sk * q20d;
      c.dir = (qa * sk + qb) < 0 ? -1 : 1;
      out.push_back(c);
    }
  };

  std::vector<unsigned char> data(static_cast<size_t>(w) * static_cast<size_t>(h));
  std::vector<int> nearEdges;  // the row's edges to measure
  std::vector<Crossing> crossings;
  for (int y = iy0; y < iy1; ++y) {
    const float sy = (float)y + 0.5f;
    // stbtt__compute_crossings_x moves the row off the outline's vertices first.
    float yg = sy / scaleY;
    const float yFrac = (float)STBTT_fmod(yg, 1.0f);
    if (yFrac < 0.01f)
      yg += 0.01f;
    else if (yFrac > 0.99f)
      yg -= 0.01f;
    nearEdges.clear();
    crossings.clear();
    for (int i = 1; i < n; ++i) {
      const Edge& e = edges[static_cast<size_t>(i)];
      if (e.measured && sy > e.boxY0 - reach && sy < e.boxY1 + reach) nearEdges.push_back(i);
      rowCrossings(i, yg, crossings);
    }
    for (int x = ix0; x < ix1; ++x) {
      const float sx = (float)x + 0.5f;
      const float xg = sx / scaleX;
      int winding = 0;
      for (const Crossing& c : crossings) {
        if (!(xg > c.minX)) continue;
        if (c.curve ? ((c.q0d - xg) + c.a) + c.b < 0 : c.xInter < xg) winding += c.dir;
      }
      float minDist = reach;
      for (int i : nearEdges) {
        const Edge& e = edges[static_cast<size_t>(i)];
        if (sx <= e.boxX0 - reach || sx >= e.boxX1 + reach) continue;
        const float x0 = e.x0, y0 = e.y0;
        if (verts[i].type == STBTT_vline) {
          const float x1 = e.x1, y1 = e.y1;
          float dist, dist2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
          if (dist2 < minDist * minDist) minDist = (float)STBTT_sqrt(dist2);
          dist = (float)STBTT_fabs((x1 - x0) * (y0 - sy) - (y1 - y0) * (x0 - sx)) * e.inv;
          if (dist < minDist) {
            float dx = x1 - x0, dy = y1 - y0;
            float px = x0 - sx, py = y0 - sy;
            float t = -(px * dx + py * dy) / (dx * dx + dy * dy);
            if (t >= 0.0f && t <= 1.0f) minDist = dist;
          }
          continue;
        }
        const float x2 = e.x2, y2 = e.y2;
        const float x1 = e.x1, y1 = e.y1;
        if (!(sx > e.boxX0 - minDist && sx < e.boxX1 + minDist && sy > e.boxY0 - minDist &&
              sy < e.boxY1 + minDist))
          continue;
        int num = 0;
        float ax = x1 - x0, ay = y1 - y0;
        float bx = x0 - 2 * x1 + x2, by = y0 - 2 * y1 + y2;
        float mx = x0 - sx, my = y0 - sy;
        float res[3] = {0.f, 0.f, 0.f};
        float px, py, t, it, dist2;
        float a_inv = e.inv;
        if (a_inv == 0.0) {  // a straight "curve": a quadratic, or linear
          float a = 3 * (ax * bx + ay * by);
          float b = 2 * (ax * ax + ay * ay) + (mx * bx + my * by);
          float c = mx * ax + my * ay;
          if (a == 0.0) {
            if (b != 0.0) res[num++] = -c / b;
          } else {
            float discriminant = b * b - 4 * a * c;
            if (discriminant < 0)
              num = 0;
            else {
              float root = (float)STBTT_sqrt(discriminant);
              res[0] = (-b - root) / (2 * a);
              res[1] = (-b + root) / (2 * a);
              num = 2;
            }
          }
        } else {
          float b = 3 * (ax * bx + ay * by) * a_inv;
          float c = (2 * (ax * ax + ay * ay) + (mx * bx + my * by)) * a_inv;
          float d = (mx * ax + my * ay) * a_inv;
          num = stbtt__solve_cubic(b, c, d, res);
        }
        dist2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
        if (dist2 < minDist * minDist) minDist = (float)STBTT_sqrt(dist2);
        for (int r = 0; r < num && r < 3; ++r) {
          if (res[r] < 0.0f || res[r] > 1.0f) continue;
          t = res[r], it = 1.0f - t;
          px = it * it * x0 + 2 * t * it * x1 + t * t * x2;
          py = it * it * y0 + 2 * t * it * y1 + t * t * y2;
          dist2 = (px - sx) * (px - sx) + (py - sy) * (py - sy);
          if (dist2 < minDist * minDist) minDist = (float)STBTT_sqrt(dist2);
        }
      }
      if (winding == 0) minDist = -minDist;  // outside the shape: negative
      float val = onedge + distScale * minDist;
      if (val < 0)
        val = 0;
      else if (val > 255)
        val = 255;
      data[static_cast<size_t>(y - iy0) * w + (x - ix0)] = (unsigned char)val;
    }
  }
  stbtt_FreeShape(info, verts);
  return data;
}

}  // namespace

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex, std::string* error) {
  return LoadFile(path, faceIndex, error, false);
}

std::shared_ptr<Font> Font::LoadFile(const std::string& path, int faceIndex, std::string* error,
                                     bool systemFont) {
  std::shared_ptr<Font> font(new Font());
  size_t mappedSize = 0;
  if (void* mapping = MapFile(path, mappedSize)) {
    font->impl_->mapping = mapping;
    font->impl_->mappingSize = mappedSize;
    font->impl_->bytes = {static_cast<const uint8_t*>(mapping), mappedSize};
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      const std::string why = "font: cannot open \"" + path + "\"";
      if (error) *error = why;
      else Log::Warning(why);
      return nullptr;
    }
    // One read of the whole file (reading it a character at a time through a stream iterator
    // took longer than the rest of start-up's font work).
    std::vector<uint8_t> bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0 && in) {
      bytes.resize(static_cast<size_t>(size));
      in.read(reinterpret_cast<char*>(bytes.data()), size);
      bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    } else {
      // A file whose size cannot be told (a pipe): read to its end.
      in.clear();
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    font->impl_->Own(std::move(bytes));
  }
  std::string why;
  if (!font->Init(faceIndex, path, &why, systemFont)) {
    why = "font: \"" + path + "\" is not a usable TrueType font (face " +
          std::to_string(faceIndex) + "): " + why;
    if (error) *error = why;
    else Log::Warning(why);
    return nullptr;
  }
  return font;
}

std::shared_ptr<Font> Font::FromMemory(std::vector<uint8_t> bytes, int faceIndex,
                                       std::string name, std::string* error) {
  std::shared_ptr<Font> font(new Font());
  std::string why;
  font->impl_->Own(std::move(bytes));
  if (!font->Init(faceIndex, name, &why, false)) {
    why = "font: \"" + name + "\" is not a usable TrueType font (face " +
          std::to_string(faceIndex) + "): " + why;
    if (error) *error = why;
    else Log::Warning(why);
    return nullptr;
  }
  return font;
}

bool Font::Init(int faceIndex, std::string name, std::string* error, bool systemFont) {
  name_ = std::move(name);
  // stb_truetype trusts every offset it reads: the file is checked first, and only a face
  // whose tables all lie inside it is handed over.
  if (!CheckFontFace(impl_->bytes, faceIndex, impl_->layout, error, systemFont)) return false;
  if (!stbtt_InitFont(&impl_->info, impl_->bytes.data(), int(impl_->layout.faceOffset))) {
    if (error) *error = "refused by the font reader";
    return false;
  }
  // Malformed kerning tables are ignored rather than read.
  if (!impl_->layout.kernUsable) impl_->info.kern = 0;
  if (!impl_->layout.gposUsable) impl_->info.gpos = 0;
  scale_ = stbtt_ScaleForMappingEmToPixels(&impl_->info, kBaseSize);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
  ascent_ = asc * scale_;
  descent_ = desc * scale_;
  lineGap_ = gap * scale_;
  atlas_ = Image(kAtlasWidth, kAtlasStartHeight, 4);
  for (size_t i = 0; i < atlas_.pixels.size(); i += 4) {
    atlas_.pixels[i] = atlas_.pixels[i + 1] = atlas_.pixels[i + 2] = 255;
  }
  return true;
}

int Font::GlyphIndex(uint32_t codepoint) const {
  if (codepoint > 0x10ffff) return 0;
  const int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
  return index > 0 && index < impl_->layout.numGlyphs ? index : 0;
}

bool Font::OutlineUsable(int glyph) const {
  if (!CheckGlyph(impl_->bytes, impl_->layout, glyph)) return false;
  // The distance field's bitmap is the box at the base size: a box claiming thousands of
  // pixels would allocate gigabytes.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!stbtt_GetGlyphBox(&impl_->info, glyph, &x0, &y0, &x1, &y1)) return true;  // empty
  const float maxSide = kBaseSize * 4;
  return x1 >= x0 && y1 >= y0 && (x1 - x0) * scale_ <= maxSide && (y1 - y0) * scale_ <= maxSide;
}

bool Font::HasGlyph(uint32_t codepoint) const { return GlyphIndex(codepoint) != 0; }

float Font::Kerning(uint32_t left, uint32_t right) const {
  return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left),
                                       static_cast<int>(right)) *
         scale_;
}

bool Font::Pack(int w, int h, int& x, int& y) {
  if (shelfX_ + w + 1 > atlas_.width) {  // next shelf
    shelfY_ += shelfH_ + 1;
    shelfX_ = 1;
    shelfH_ = 0;
  }
  while (shelfY_ + h + 1 > atlas_.height) {
    if (atlas_.height >= kAtlasMaxHeight) return false;
    Grow();
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

void Font::Grow() {
  // Rows are stored bottom-up and glyphs pack from row 0, so growing appends empty rows on top
  // and only the v coordinates (fractions of the height) of existing glyphs change.
  int oldH = atlas_.height;
  int newH = oldH * 2;
  atlas_.pixels.resize(size_t(atlas_.width) * newH * 4, 0);
  for (size_t i = size_t(atlas_.width) * oldH * 4; i < atlas_.pixels.size(); i += 4)
    atlas_.pixels[i] = atlas_.pixels[i + 1] = atlas_.pixels[i + 2] = 255;
  atlas_.height = newH;
  ++generation_;
  float f = float(oldH) / float(newH);
  for (auto& [cp, g] : glyphs_) {
    g.uvMin.y *= f;
    g.uvMax.y *= f;
  }
  atlasDirty_ = true;
}

const GlyphInfo& Font::Glyph(uint32_t codepoint) {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  GlyphInfo g;
  const int index = GlyphIndex(codepoint);
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, index, &adv, &lsb);
  g.advance = adv * scale_;
  g.present = index != 0;
  if (g.present && !OutlineUsable(index)) {
    g.present = false;
    if (!warnedDamaged_) {
      warnedDamaged_ = true;
      Log::Warning("font: \"" + name_ + "\" has damaged glyphs; they are not drawn");
    }
  }
  if (g.present) {
    const DistanceField field = FieldOf(index, false);
    const int w = field.width, h = field.height, xoff = field.xoff, yoff = field.yoff;
    const uint8_t* sdf = field.values.empty() ? nullptr : field.values.data();
    int x = 0, y = 0;
    if (sdf && w > 0 && h > 0 && Pack(w, h, x, y)) {
      // The bitmap's first row is its top; the atlas stores rows bottom-up.
      for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
          atlas_.pixels[(size_t(y + h - 1 - row) * atlas_.width + (x + col)) * 4 + 3] =
              sdf[row * w + col];
      g.boxMin = {float(xoff), float(-(yoff + h))};
      g.boxMax = {float(xoff + w), float(-yoff)};
      g.uvMin = {float(x) / atlas_.width, float(y) / atlas_.height};
      g.uvMax = {float(x + w) / atlas_.width, float(y + h) / atlas_.height};
      atlasDirty_ = true;
    } else if (sdf && !warnedFull_) {
      warnedFull_ = true;
      Log::Warning("font: glyph atlas of \"" + name_ +
                   "\" is full; further characters are not drawn");
    }
    // Blank glyphs (spaces) have no bitmap: they keep only their advance.
  }
  return glyphs_.emplace(codepoint, g).first->second;
}

Font::DistanceField Font::FieldOf(int glyph, bool everyEdge) const {
  DistanceField f;
  if (!everyEdge) {
    f.values = DistanceFieldOf(&impl_->info, scale_, glyph, kPadding, 128, kDistScale, f.width,
                               f.height, f.xoff, f.yoff);
    if (f.values.empty()) f = {};
    return f;
  }
  unsigned char* sdf = stbtt_GetGlyphSDF(&impl_->info, scale_, glyph, kPadding, 128, kDistScale,
                                         &f.width, &f.height, &f.xoff, &f.yoff);
  if (!sdf) return {};
  f.values.assign(sdf, sdf + static_cast<size_t>(f.width) * f.height);
  stbtt_FreeSDF(sdf, nullptr);
  return f;
}

Font::DistanceField Font::GlyphDistanceField(uint32_t codepoint, bool everyEdge) const {
  const int index = GlyphIndex(codepoint);
  if (index == 0 || !OutlineUsable(index)) return {};
  return FieldOf(index, everyEdge);
}

std::shared_ptr<Texture2D> Font::AtlasTexture() {
  if (!texture_) {
    texture_ = Texture2D::Create(atlas_);
    atlasDirty_ = false;
  } else if (atlasDirty_) {
    texture_->SetPixels(atlas_);
    atlasDirty_ = false;
  }
  return texture_;
}

bool Font::FindWithFontconfig(const std::string& pattern, std::string& file, int& faceIndex) {
  static std::mutex m;  // fontconfig's default configuration is not thread-safe to initialise
  std::lock_guard<std::mutex> lock(m);
  // Loaded on the first lookup: a start whose kept lookup answers never maps it.
  std::string why;
  const fc::Api* fc = fc::Load(&why);
  if (!fc) {
    static bool warned = false;
    if (!warned) Log::Warning("font: " + why);
    warned = true;
    return false;
  }
  if (!fc->Init()) return false;
  FcPattern* pat = fc->NameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!pat) return false;
  fc->ConfigSubstitute(nullptr, pat, FcMatchPattern);
  fc->DefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = fc->FontMatch(nullptr, pat, &result);
  bool ok = false;
  if (match) {
    FcChar8* path = nullptr;
    int index = 0;
    if (fc->PatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
      file = reinterpret_cast<const char*>(path);
      if (fc->PatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      faceIndex = index;
      ok = true;
    }
    fc->PatternDestroy(match);
  }
  fc->PatternDestroy(pat);
  return ok;
}

std::shared_ptr<Font> Font::Default() { return Default(Settings()); }

std::shared_ptr<Font> Font::Default(const Settings& settings) {
  if (DefaultResolved()) return DefaultSlot();
  DefaultResolved() = true;
  DefaultSlot() = LoadDefault(settings.GetString("ui.font"));
  return DefaultSlot();
}

std::shared_ptr<Font> Font::LoadDefault(const std::string& configured) {
  std::shared_ptr<Font> font;
  if (!configured.empty()) {
    std::string why;
    font = Load(configured, 0, &why);
    if (!font)
      Log::Warning("font: the ui.font setting cannot be used (" + why +
                   "); using the system's CJK font");
  }
  if (!font) {
    std::string file;
    int face = 0;
    // A later start takes the font the stored lookup names while it is current; a first start,
    // or one after the system's fonts changed, asks fontconfig and stores its answer.
    const std::string& cache = FontLookupCacheFile();
    std::string stamp;
    if (!cache.empty()) {
      stamp = FontConfigurationStamp();
      std::string text;
      if (ReadWholeFile(cache, kMaxFontLookupBytes, text) == FileRead::Ok)
        if (std::optional<FontLookup> stored = ReadFontLookup(text, kDefaultPattern, stamp)) {
          std::string ignored;  // a stored font that no longer loads is looked up afresh
          font = LoadFile(stored->file, stored->face, &ignored, true);
          if (font) file = stored->file;
        }
    }
    if (!font && FindWithFontconfig(kDefaultPattern, file, face)) {
      font = LoadFile(file, face, nullptr, true);
      // Not kept when it cannot be written: the next start asks fontconfig again.
      if (font && !cache.empty()) {
        const std::string text = FontLookupText(kDefaultPattern, stamp, {file, face});
        if (!text.empty()) WriteFileAtomically(cache, text);
      }
    }
    // The game's labels are Chinese: a matched font without CJK glyphs would show empty boxes.
    if (font && !font->HasGlyph(0x5173)) {
      Log::Warning("font: \"" + file + "\" has no Chinese characters; install fonts-wqy-microhei");
    }
  }
  if (!font) Log::Warning("font: no usable font found; UI text will not be drawn");
  return font;
}

void Font::SetDefault(std::shared_ptr<Font> font) {
  DefaultSlot() = std::move(font);
  DefaultResolved() = true;
}

}  // namespace cubby
