// Small value types shared by the UI components: rectangles, text alignment and fill settings.
#pragma once

#include "engine/math/Math.h"

namespace cubby {

// An axis-aligned rectangle: x, y is the bottom-left corner (y up), width and height may be zero.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included, so a point on the border of two touching rectangles hits both.
  bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  bool operator==(const Rect&) const = default;
};

// Where text sits in its rectangle: vertical part first (Upper, Middle, Lower).
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

enum class ImageShape {
  Rectangle,    // sharp corners
  RoundedRect,  // corners of cornerRadius (canvas units), anti-aliased
  Circle,       // the largest circle (or stadium, for a non-square rect) that fits
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// Where a fill starts. Horizontal uses Left/Right, Vertical Bottom/Top, Radial360 any of the four
// (the edge midpoint the sweep starts from).
enum class FillOrigin { Bottom, Right, Top, Left };

}  // namespace cubby
