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

// Where a body's feet and hands sit: each pair mirrored about x = 0.
struct LimbLayout {
  float footX, footY, footZ;  // foot part position; footZ moves the sole forward in the part
  Vec3 footRadii;
  float handX, handY, handZ, handRadius;
};

// Two feet in the darker colour and two hands in the body colour, each a part of its own so
// poses can move them.
void AddLimbs(CharacterModel& m, Color body, Color dark, const LimbLayout& l) {
  for (auto [name, side] : {std::pair{"footL", -1.0f}, std::pair{"footR", 1.0f}}) {
    MeshBuilder f;
    f.AddEllipsoid({0, 0, l.footZ}, l.footRadii, dark, 6, 12);
    m.parts.push_back(MakePart(name, f, {side * l.footX, l.footY, 0}));
  }
  for (auto [name, side] : {std::pair{"handL", -1.0f}, std::pair{"handR", 1.0f}}) {
    MeshBuilder h;
    h.AddEllipsoid({0, 0, 0}, {l.handRadius, l.handRadius, l.handRadius}, body, 6, 12);
    m.parts.push_back(MakePart(name, h, {side * l.handX, l.handY, l.handZ}));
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
  AddLimbs(m, body, Darker(body, 0.3f),
           {.footX = 0.15f, .footY = 0.07f, .footZ = 0.03f, .footRadii = {0.11f, 0.07f, 0.15f},
            .handX = 0.38f, .handY = 0.38f, .handZ = 0.02f, .handRadius = 0.08f});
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
  AddLimbs(m, body, Darker(body, 0.35f),
           {.footX = 0.2f, .footY = 0.1f, .footZ = 0.04f, .footRadii = {0.15f, 0.1f, 0.21f},
            .handX = 0.54f, .handY = 0.7f, .handZ = 0.05f, .handRadius = 0.12f});
  m.height = center.y + radii.y;
  m.radius = 0.66f;
  return m;
}

}  // namespace cubby::game::CharacterModels
