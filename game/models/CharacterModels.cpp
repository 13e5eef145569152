// The hider and seeker models: an ellipsoid body with eyes (the seeker also a headband and brows),
// two feet and two hands, each a part posed about its own pivot.
#include "game/models/CharacterModels.h"

#include <cstdint>
#include <iterator>
#include <utility>

#include "engine/render/MeshBuilder.h"
#include "game/models/ModelColors.h"

namespace cubby::game::CharacterModels {

namespace {

// Builds a part whose mesh is authored around the part's own pivot.
CharacterModel::Part MakePart(std::string name, const MeshBuilder& b, Vec3 pivot) {
  return {std::move(name), b.Build(), Mat4::Translate(pivot)};
}

// Eyes in the builder's current transform (the part's pivot offset), so they sit where the body
// is authored; the brows turn about their own centre within that same transform.
void AddEyes(MeshBuilder& b, float spacing, float y, float z, Vec3 eyeRadii, bool angry) {
  Color white = Color::Hex(0xFFFFFF), pupil = Color::Hex(0x23212B);
  const Mat4 base = b.transform();
  for (float s : {-1.0f, 1.0f}) {
    Vec3 c{s * spacing, y, z};
    b.AddEllipsoid(c, eyeRadii, white, 8, 14);
    Vec3 pr{eyeRadii.x * 0.5f, eyeRadii.y * 0.55f, eyeRadii.z * 0.6f};
    b.AddEllipsoid(c + Vec3{s * -eyeRadii.x * 0.12f, -eyeRadii.y * 0.1f, eyeRadii.z * 0.62f}, pr,
                   pupil, 6, 12);
    if (angry) {
      // Brows slanting down towards the middle.
      b.SetTransform(base * Mat4::TRS(c + Vec3{0, eyeRadii.y * 1.25f, eyeRadii.z * 0.4f},
                                      Quat::AngleAxis(s * 18.0f, Vec3::Forward()), Vec3::One()));
      b.AddBox({0, 0, 0}, {eyeRadii.x * 2.2f, 0.045f, 0.06f}, pupil);
      b.SetTransform(base);
    }
  }
}

}  // namespace

Color HiderColor(int index) {
  static const uint32_t kPalette[] = {0xFF5A5F, 0x3DA5FF, 0x6BD66B, 0xFFC93C,
                                      0xB57BFF, 0xFF8A3D, 0x3DDCCB, 0xFF77C8};
  int n = static_cast<int>(std::size(kPalette));
  return Color::Hex(kPalette[((index % n) + n) % n]);
}

CharacterModel Hider(Color body) {
  CharacterModel m;
  const Vec3 center{0, 0.46f, 0};
  const Vec3 radii{0.36f, 0.4f, 0.36f};
  MeshBuilder b;
  b.SetTransform(Mat4::Translate(-center));
  b.AddEllipsoid(center, radii, body, 14, 24);
  // A lighter belly patch and big eyes near the top of the face.
  b.AddEllipsoid(center + Vec3{0, -0.1f, 0.2f}, {0.24f, 0.22f, 0.17f}, Lighter(body, 0.45f), 8, 14);
  b.SetTransform(Mat4::Translate(-center));
  AddEyes(b, 0.13f, 0.6f, 0.285f, {0.1f, 0.12f, 0.07f}, false);
  m.parts.push_back(MakePart("body", b, center));
  Color dark = Darker(body, 0.3f);
  for (auto [name, x] : {std::pair{"footL", -0.15f}, std::pair{"footR", 0.15f}}) {
    MeshBuilder f;
    f.AddEllipsoid({0, 0, 0.03f}, {0.11f, 0.07f, 0.15f}, dark, 6, 12);
    m.parts.push_back(MakePart(name, f, {x, 0.07f, 0}));
  }
  for (auto [name, x] : {std::pair{"handL", -0.38f}, std::pair{"handR", 0.38f}}) {
    MeshBuilder h;
    h.AddEllipsoid({0, 0, 0}, {0.08f, 0.08f, 0.08f}, body, 6, 12);
    m.parts.push_back(MakePart(name, h, {x, 0.38f, 0.02f}));
  }
  m.height = center.y + radii.y;
  m.radius = 0.46f;
  return m;
}

CharacterModel Seeker(Color body, Color band) {
  CharacterModel m;
  const Vec3 center{0, 0.82f, 0};
  const Vec3 radii{0.5f, 0.72f, 0.46f};
  MeshBuilder b;
  b.SetTransform(Mat4::Translate(-center));
  b.AddEllipsoid(center, radii, body, 16, 28);
  b.AddEllipsoid(center + Vec3{0, -0.2f, 0.24f}, {0.32f, 0.36f, 0.22f}, Lighter(body, 0.18f), 8,
                 14);
  // Headband round the head with two tails at the back.
  b.AddCylinder({0, 1.14f, 0}, 0.445f, 0.13f, band, Darker(band, 0.2f), 28);
  for (float s : {-1.0f, 1.0f}) {
    b.SetTransform(Mat4::Translate(-center) * Mat4::TRS({s * 0.09f, 1.13f, -0.5f},
                                                        Quat::Euler(25, s * 20.0f, 0),
                                                        Vec3::One()));
    b.AddBox({0, 0, 0}, {0.09f, 0.05f, 0.26f}, band);
  }
  b.SetTransform(Mat4::Translate(-center));
  AddEyes(b, 0.15f, 0.98f, 0.405f, {0.1f, 0.09f, 0.06f}, true);
  m.parts.push_back(MakePart("body", b, center));
  Color dark = Darker(body, 0.35f);
  for (auto [name, x] : {std::pair{"footL", -0.2f}, std::pair{"footR", 0.2f}}) {
    MeshBuilder f;
    f.AddEllipsoid({0, 0, 0.04f}, {0.15f, 0.1f, 0.21f}, dark, 6, 12);
    m.parts.push_back(MakePart(name, f, {x, 0.1f, 0}));
  }
  for (auto [name, x] : {std::pair{"handL", -0.54f}, std::pair{"handR", 0.54f}}) {
    MeshBuilder h;
    h.AddEllipsoid({0, 0, 0}, {0.12f, 0.12f, 0.12f}, body, 6, 12);
    m.parts.push_back(MakePart(name, h, {x, 0.7f, 0.05f}));
  }
  m.height = center.y + radii.y;
  m.radius = 0.66f;
  return m;
}

}  // namespace cubby::game::CharacterModels
