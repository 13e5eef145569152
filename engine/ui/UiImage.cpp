// Triangles of UI images: shadow, outline and the (possibly filled) shape.
#include "engine/ui/UiImage.h"

#include <algorithm>

#include "engine/ui/UiGeometry.h"

namespace cubby {

namespace {

// Turns an image's settings into quads or a radial polygon, layered back to front as shadow,
// outline and fill. Populate derives a corner radius from the shape, grows each layer by one
// screen pixel for smooth edges, and cuts only the fill by the fill amount. The cut changes the
// area covered, while the shape's own rectangle is still passed on, so corners and picture keep
// their place.
Rect Grow(const Rect& r, float d) {
  return Rect{r.x - d, r.y - d, r.width + 2 * d, r.height + 2 * d};
}

// Where the ray from the centre of r at angle (degrees, counter-clockwise from +x) leaves r.
Vec2 BoundaryPoint(const Rect& r, float degrees) {
  float a = degrees * kDeg2Rad;
  Vec2 d{std::cos(a), std::sin(a)};
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  // The nearer side wins: for a 100 by 40 rectangle at 45 degrees, tx is about 70.7 and ty 28.3,
  // so the point lies (20, 20) from the centre. The 1e30 stands in for a side the ray runs
  // parallel to.
  float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
  float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
  return r.center() + d * std::min(tx, ty);
}

float StartAngle(FillOrigin o) {
  switch (o) {
    case FillOrigin::Bottom:
      return -90.0f;
    case FillOrigin::Right:
      return 0.0f;
    case FillOrigin::Top:
      return 90.0f;
    case FillOrigin::Left:
      return 180.0f;
  }
  return 0.0f;
}

}  // namespace

float UiImage::Radius(const Rect& r) const {
  // Clamping at zero keeps the range passed to Clamp valid for a rectangle of negative size.
  float half = std::max(0.0f, std::min(r.width, r.height) * 0.5f);
  switch (shape) {
    case ImageShape::Rectangle:
      return 0.0f;
    case ImageShape::RoundedRect:
      return Clamp(cornerRadius, 0.0f, half);
    case ImageShape::Circle:
      return half;
  }
  return 0.0f;
}

// Measures every angle as a distance travelled from the start in the fill direction, so sorting
// gives the ring's order either way round. For a 100 by 100 square filled 0.25 clockwise from Top,
// the distances are 0, 45 and 90, giving the centre, the top middle, the top right corner and the
// right middle.
std::vector<Vec2> UiImage::RadialPolygon(const Rect& r, FillOrigin origin, bool clockwise,
                                         float amount) {
  std::vector<Vec2> ring;
  amount = Clamp01(amount);
  if (amount <= 0.0f) return ring;
  float start = StartAngle(origin);
  float sweep = amount * 360.0f;
  float dir = clockwise ? -1.0f : 1.0f;
  // The sector clipped by the rectangle is star-shaped around the centre, so a fan from the
  // centre through the start point, the corners inside the sweep and the end point covers it.
  std::vector<float> along = {0.0f};
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  for (Vec2 corner : {Vec2{hw, hh}, Vec2{-hw, hh}, Vec2{-hw, -hh}, Vec2{hw, -hh}}) {
    float a = std::atan2(corner.y, corner.x) * kRad2Deg;
    float d = Repeat360(dir * (a - start));
    // Corners that coincide with the start or end point are skipped, since they would only add
    // empty triangles.
    if (d > 1e-3f && d < sweep - 1e-3f) along.push_back(d);
  }
  along.push_back(sweep);
  std::sort(along.begin(), along.end());
  ring.push_back(r.center());
  for (float d : along) ring.push_back(BoundaryPoint(r, start + dir * d));
  return ring;
}

void UiImage::Populate(UiGeometry& out, const Mat4& m, const Rect& rect, float alpha) {
  if (rect.width <= 0 || rect.height <= 0 || alpha <= 0) return;
  const float pad = UnitsPerPixel(m);  // anti-aliasing margin: one screen pixel
  const float radius = Radius(rect);

  if (shadowColor.a > 0 && (shadowOffset.x != 0 || shadowOffset.y != 0)) {
    Rect s{rect.x + shadowOffset.x, rect.y + shadowOffset.y, rect.width, rect.height};
    out.AddShapeQuad(m, s, radius, Grow(s, pad), DrawColor(shadowColor, alpha));
  }
  if (outlineWidth > 0 && outlineColor.a > 0) {
    Rect o = Grow(rect, outlineWidth);
    // Adding the width keeps the outline's corners concentric with the shape's: a circle of radius
    // 20 with a width of 5 gets 25, half of its grown side. Rectangles keep sharp corners.
    float r = shape == ImageShape::Rectangle ? 0.0f : radius + outlineWidth;
    out.AddShapeQuad(m, o, r, Grow(o, pad), DrawColor(outlineColor, alpha));
  }
  Color c = DrawColor(color, alpha);
  // A transparent fill ends here, after the shadow and outline have been added.
  if (c.a <= 0) return;
  const bool textured = sprite != nullptr;
  if (textured) out.UseTexture(sprite);

  const float a = fillMethod == FillMethod::None ? 1.0f : fillAmount_;
  if (a <= 0.0f) return;
  Rect region = Grow(rect, pad);
  if (a < 1.0f) {
    switch (fillMethod) {
      case FillMethod::Horizontal: {
        // Padding goes on the outer edges but not on the cut: 200 wide at 0.25 with a pad of 1
        // covers from x - 1 to x + 50. Any origin other than Right fills from the left.
        float w = rect.width * a;
        if (fillOrigin == FillOrigin::Right)
          region = Rect{rect.x + rect.width - w, rect.y - pad, w + pad, rect.height + 2 * pad};
        else
          region = Rect{rect.x - pad, rect.y - pad, w + pad, rect.height + 2 * pad};
        break;
      }
      case FillMethod::Vertical: {
        // Any origin other than Top fills from the bottom, including the default Left.
        float h = rect.height * a;
        if (fillOrigin == FillOrigin::Top)
          region = Rect{rect.x - pad, rect.y + rect.height - h, rect.width + 2 * pad, h + pad};
        else
          region = Rect{rect.x - pad, rect.y - pad, rect.width + 2 * pad, h + pad};
        break;
      }
      case FillMethod::Radial360:
        // The polygon is built on the padded rectangle, which has the same centre, so the outer
        // edge keeps its smoothing margin.
        out.AddShapePolygon(m, rect, radius,
                            RadialPolygon(Grow(rect, pad), fillOrigin, fillClockwise, a), c,
                            textured);
        return;
      case FillMethod::None:
        break;
    }
  }
  out.AddShapeQuad(m, rect, radius, region, c, textured);
}

}  // namespace cubby
