// The coin, puddle and cage meshes.
#include "game/models/PropModels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/MeshBuilder.h"
#include "game/models/ModelColors.h"

namespace cubby::game::PropModels {

// Both cylinders straddle the coin's middle plane, each starting half its own height below it.
// With radius 0.3, t is 0.075: the body spans 0.0375 either way and the narrower centre 0.0525, so
// it stands 0.015 proud of both faces.
std::shared_ptr<Mesh> Coin(float radius, Color gold) {
  MeshBuilder b;
  // Built lying along +y, then stood up to face +z.
  b.SetTransform(Mat4::Rotate(Quat::Euler(90, 0, 0)));
  float t = radius * 0.25f;
  b.AddCylinder({0, -t * 0.5f, 0}, radius, t, Darker(gold, 0.25f), gold, 28);
  b.AddCylinder({0, -t * 0.7f, 0}, radius * 0.68f, t * 1.4f, Lighter(gold, 0.2f),
                Lighter(gold, 0.35f), 24);
  return b.Build("Coin");
}

// The outline and the drops draw from one generator in a fixed order, so the same seed gives the
// same puddle; adding or moving a draw changes the look of existing seeds.
std::shared_ptr<Mesh> Puddle(float radius, Color color, uint32_t seed) {
  Random rng(seed);
  MeshBuilder b;
  auto blob = [&](Vec3 center, float r, int points) {
    float p1 = rng.Range(0.0f, 6.28f), p2 = rng.Range(0.0f, 6.28f), p3 = rng.Range(0.0f, 6.28f);
    std::vector<Vec3> ring;
    for (int i = 0; i < points; ++i) {
      float th = 2 * kPi * i / points;
      // Whole-number frequencies make the outline meet itself after a full turn. The three
      // amplitudes sum to 0.3, so the edge stays between 0.7 and 1.3 times r.
      float k = 1 + 0.16f * std::sin(3 * th + p1) + 0.09f * std::sin(5 * th + p2) +
                0.05f * std::sin(7 * th + p3);
      ring.push_back(center + Vec3{std::cos(th), 0, std::sin(th)} * (r * k));
    }
    b.AddFlatFan(center, ring, Lighter(color, 0.15f), color);
  };
  blob({0, 0.015f, 0}, radius, 36);
  int drops = 3;
  for (int i = 0; i < drops; ++i) {
    float th = rng.Range(0.0f, 6.28f);
    float d = radius * rng.Range(1.15f, 1.4f);
    // Drops lie a millimetre above the main blob, whose bulges can reach past their nearest
    // distance of 1.15 radii; at equal heights the overlap would flicker.
    blob({std::cos(th) * d, 0.016f, std::sin(th) * d}, radius * rng.Range(0.1f, 0.18f), 12);
  }
  return b.Build("Puddle");
}

std::shared_ptr<Mesh> Cage(float radius, float height, Color color, int bars) {
  MeshBuilder b;
  // The lower bound also keeps the division by bars below away from zero.
  bars = std::clamp(bars, 3, 64);
  const int segs = 28;
  Color ring = Darker(color, 0.15f);
  for (float y : {0.0f, height - 0.1f}) {
    for (int j = 0; j < segs; ++j) {
      float t0 = 2 * kPi * j / segs, t1 = 2 * kPi * (j + 1) / segs;
      float mid = (t0 + t1) * 0.5f;
      Vec3 c{std::cos(mid) * radius, y + 0.05f, std::sin(mid) * radius};
      // The chord of one segment plus 2 cm, so that neighbouring boxes overlap at the corners.
      float len = 2 * radius * std::sin(kPi / segs) + 0.02f;
      // Each ring segment is a small box turned to follow the circle.
      b.SetTransform(Mat4::TRS(c, Quat::AngleAxis(-mid * kRad2Deg, Vec3::Up()), Vec3::One()));
      b.AddBox({0, 0, 0}, {0.12f, 0.1f, len}, ring, Lighter(ring, 0.3f), Darker(ring, 0.3f));
    }
  }
  // Without this reset the bars would be placed relative to the last ring segment.
  b.SetTransform(Mat4::Identity());
  for (int i = 0; i < bars; ++i) {
    float th = 2 * kPi * i / bars;
    b.AddCylinder({std::cos(th) * radius, 0.05f, std::sin(th) * radius}, 0.035f, height - 0.1f,
                  color, color, 8);
  }
  b.AddEllipsoid({0, height + 0.04f, 0}, {0.12f, 0.08f, 0.12f}, Lighter(color, 0.3f), 6, 12);
  return b.Build("Cage");
}

}  // namespace cubby::game::PropModels
