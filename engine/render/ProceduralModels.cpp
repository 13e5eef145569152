// Procedural meshes for the level pieces and the two kinds of character.
#include "engine/render/ProceduralModels.h"

#include <algorithm>

#include "engine/render/MeshBuilder.h"

namespace cubby {

// Turns a few sizes and colours into finished meshes by combining simple shapes in a local
// MeshBuilder, so calls share no changing state. Level pieces come back as one mesh each.
// Characters come back as a list of named parts, each with its own mesh and a matrix that moves it
// to its pivot, so that a part can be moved separately. Find returns the first part with a name,
// or -1, which must be checked before it is used as an index.
int CharacterModel::Find(std::string_view name) const {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace ProceduralModels {

namespace {

// Putting c.a back keeps the caller's transparency whatever the lerp does to alpha.
Color Lighter(Color c, float t) { return Color::Lerp(c, Color::White(), t).WithAlpha(c.a); }
Color Darker(Color c, float t) { return Color::Lerp(c, Color::Black(), t).WithAlpha(c.a); }

// Builds a part whose mesh is authored around the part's own pivot.
CharacterModel::Part MakePart(std::string name, const MeshBuilder& b, Vec3 pivot) {
  return {std::move(name), b.Build(), Mat4::Translate(pivot)};
}

}  // namespace

Color HiderColor(int index) {
  static const uint32_t kPalette[] = {0xFF5A5F, 0x3DA5FF, 0x6BD66B, 0xFFC93C,
                                      0xB57BFF, 0xFF8A3D, 0x3DDCCB, 0xFF77C8};
  int n = static_cast<int>(std::size(kPalette));
  // The remainder of a negative index is negative, so n is added and the remainder taken again: -1
  // gives entry 7, and 9 gives entry 1.
  return Color::Hex(kPalette[((index % n) + n) % n]);
}

std::shared_ptr<Mesh> Wall(Vec3 size, Color color) {
  MeshBuilder b;
  // The cap is 0.1 high, or a fifth of a low wall: height 0.3 gives 0.06. Body and cap together
  // run from y 0 to exactly size.y.
  float trim = std::min(0.1f, size.y * 0.2f);
  b.AddBox({0, (size.y - trim) * 0.5f, 0}, {size.x, size.y - trim, size.z}, color, color,
           Darker(color, 0.25f));
  // A slightly wider, lighter cap: from the play camera it outlines the maze.
  Color cap = Lighter(color, 0.22f);
  b.AddBox({0, size.y - trim * 0.5f, 0}, {size.x + 0.04f, trim, size.z + 0.04f},
           Lighter(color, 0.12f), cap, Lighter(color, 0.05f));
  return b.Build("Wall");
}

std::shared_ptr<Mesh> Floor(float width, float depth, Color a, Color c, float tile) {
  MeshBuilder b;
  tile = std::max(tile, 0.1f);
  // The tile size is adjusted to fit a whole number: width 10 with tile 3 gives 4 tiles of 2.5.
  // The limit of 128 a side caps the mesh at 65536 vertices.
  int nx = std::clamp(static_cast<int>(std::ceil(width / tile)), 1, 128);
  int nz = std::clamp(static_cast<int>(std::ceil(depth / tile)), 1, 128);
  float tx = width / nx, tz = depth / nz;
  float x0 = -width * 0.5f, z0 = -depth * 0.5f;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) {
      Color col = ((i + j) & 1) ? c : a;
      Vec3 p{x0 + i * tx, 0, z0 + j * tz};
      b.AddQuad(p, p + Vec3{tx, 0, 0}, p + Vec3{tx, 0, tz}, p + Vec3{0, 0, tz}, Vec3::Up(), col);
    }
  return b.Build("Floor");
}

std::shared_ptr<Mesh> Door(float width, float height, float thickness, Color color) {
  MeshBuilder b;
  // The door spans x 0 to width, so turning it about y swings it around its x = 0 edge; the knobs
  // sit near the other edge.
  b.AddBox({width * 0.5f, height * 0.5f, 0}, {width, height, thickness}, color,
           Lighter(color, 0.35f), Darker(color, 0.3f));
  // Raised panels on both faces and a knob on each side.
  Color panel = Lighter(color, 0.15f);
  for (float side : {-1.0f, 1.0f}) {
    // A panel is 0.02 deep and centred 0.01 off the face, so its back lies on the door and it
    // stands out by 0.02.
    for (float y : {height * 0.3f, height * 0.72f})
      b.AddBox({width * 0.5f, y, side * (thickness * 0.5f + 0.01f)},
               {width * 0.62f, height * 0.3f, 0.02f}, panel);
    b.AddEllipsoid({width - 0.14f, height * 0.5f, side * (thickness * 0.5f + 0.04f)},
                   {0.05f, 0.05f, 0.05f}, Color::Hex(0xFFD54A), 6, 10);
  }
  return b.Build("Door");
}

std::shared_ptr<Mesh> Coin(float radius, Color gold) {
  MeshBuilder b;
  // Built lying along +y, then stood up to face +z.
  b.SetTransform(Mat4::Rotate(Quat::Euler(90, 0, 0)));
  float t = radius * 0.25f;
  b.AddCylinder({0, -t * 0.5f, 0}, radius, t, Darker(gold, 0.25f), gold, 28);
  // The inner disc is narrower but thicker. For radius 0.4, t is 0.1: the rim spans -0.05 to 0.05
  // and the disc -0.07 to 0.07, so it is raised on both faces.
  b.AddCylinder({0, -t * 0.7f, 0}, radius * 0.68f, t * 1.4f, Lighter(gold, 0.2f),
                Lighter(gold, 0.35f), 24);
  return b.Build("Coin");
}

std::shared_ptr<Mesh> Puddle(float radius, Color color, uint32_t seed) {
  Random rng(seed);
  MeshBuilder b;
  auto blob = [&](Vec3 center, float r, int points) {
    // The outline depends on the order of draws from rng; adding or moving one changes the puddle
    // a given seed produces.
    float p1 = rng.Range(0.0f, 6.28f), p2 = rng.Range(0.0f, 6.28f), p3 = rng.Range(0.0f, 6.28f);
    std::vector<Vec3> ring;
    for (int i = 0; i < points; ++i) {
      float th = 2 * kPi * i / points;
      // Whole multiples of th make the outline close after a full turn. The amplitudes add up to
      // 0.3, so k stays between 0.7 and 1.3 and the center sees the whole edge, as the fan needs.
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
    // The main blob can reach 1.3 radii and overlap a drop, so drops lie 0.001 higher to keep the
    // two surfaces from coinciding.
    blob({std::cos(th) * d, 0.016f, std::sin(th) * d}, radius * rng.Range(0.1f, 0.18f), 12);
  }
  return b.Build("Puddle");
}

std::shared_ptr<Mesh> Cage(float radius, float height, Color color, int bars) {
  MeshBuilder b;
  bars = std::clamp(bars, 3, 64);
  const int segs = 28;
  Color ring = Darker(color, 0.15f);
  for (float y : {0.0f, height - 0.1f}) {
    for (int j = 0; j < segs; ++j) {
      float t0 = 2 * kPi * j / segs, t1 = 2 * kPi * (j + 1) / segs;
      float mid = (t0 + t1) * 0.5f;
      Vec3 c{std::cos(mid) * radius, y + 0.05f, std::sin(mid) * radius};
      // The chord of one segment plus 0.02, so that neighbouring boxes overlap: for radius 1,
      // about 0.224 + 0.02.
      float len = 2 * radius * std::sin(kPi / segs) + 0.02f;
      // Each ring segment is a small box turned to follow the circle.
      b.SetTransform(Mat4::TRS(c, Quat::AngleAxis(-mid * kRad2Deg, Vec3::Up()), Vec3::One()));
      b.AddBox({0, 0, 0}, {0.12f, 0.1f, len}, ring, Lighter(ring, 0.3f), Darker(ring, 0.3f));
    }
  }
  // The builder keeps its transform; without this the bars would be placed relative to the last
  // ring segment.
  b.SetTransform(Mat4::Identity());
  for (int i = 0; i < bars; ++i) {
    float th = 2 * kPi * i / bars;
    // Bars run from 0.05 to height - 0.05, the middle of each ring, which hides their ends.
    b.AddCylinder({std::cos(th) * radius, 0.05f, std::sin(th) * radius}, 0.035f, height - 0.1f,
                  color, color, 8);
  }
  b.AddEllipsoid({0, height + 0.04f, 0}, {0.12f, 0.08f, 0.12f}, Lighter(color, 0.3f), 6, 12);
  return b.Build("Cage");
}

namespace {

void AddEyes(MeshBuilder& b, float spacing, float y, float z, Vec3 eyeRadii, bool angry) {
  Color white = Color::Hex(0xFFFFFF), pupil = Color::Hex(0x23212B);
  for (float s : {-1.0f, 1.0f}) {
    Vec3 c{s * spacing, y, z};
    b.AddEllipsoid(c, eyeRadii, white, 8, 14);
    Vec3 pr{eyeRadii.x * 0.5f, eyeRadii.y * 0.55f, eyeRadii.z * 0.6f};
    // The pupil's front reaches 0.62 + 0.6 = 1.22 eye depths, so it shows in front of the white;
    // the x offset moves it towards the middle of the face.
    b.AddEllipsoid(c + Vec3{s * -eyeRadii.x * 0.12f, -eyeRadii.y * 0.1f, eyeRadii.z * 0.62f}, pr,
                   pupil, 6, 12);
    if (angry) {
      // Brows slanting down towards the middle.
      b.SetTransform(Mat4::TRS(c + Vec3{0, eyeRadii.y * 1.25f, eyeRadii.z * 0.4f},
                               Quat::AngleAxis(s * 18.0f, Vec3::Forward()), Vec3::One()));
      b.AddBox({0, 0, 0}, {eyeRadii.x * 2.2f, 0.045f, 0.06f}, pupil);
      b.SetTransform(Mat4::Identity());
    }
  }
}

}  // namespace

CharacterModel Hider(Color body) {
  CharacterModel m;
  const Vec3 center{0, 0.46f, 0};
  const Vec3 radii{0.36f, 0.4f, 0.36f};
  MeshBuilder b;
  // The shapes are written in model coordinates; this shift brings center to the mesh origin, and
  // the part's matrix moves it back. The belly at y 0.36 is stored at -0.1.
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
    // The vertical radius equals the pivot height of 0.07, so the sole rests at y 0.
    f.AddEllipsoid({0, 0, 0.03f}, {0.11f, 0.07f, 0.15f}, dark, 6, 12);
    m.parts.push_back(MakePart(name, f, {x, 0.07f, 0}));
  }
  for (auto [name, x] : {std::pair{"handL", -0.38f}, std::pair{"handR", 0.38f}}) {
    MeshBuilder h;
    h.AddEllipsoid({0, 0, 0}, {0.08f, 0.08f, 0.08f}, body, 6, 12);
    m.parts.push_back(MakePart(name, h, {x, 0.38f, 0.02f}));
  }
  m.height = center.y + radii.y;
  // The reach of the hands: 0.38 + 0.08.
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
    // The right-hand matrix applies first: the tail is turned and placed in model coordinates,
    // then shifted with the body. The sign of s mirrors both offset and yaw.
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
  // Again the reach of the hands, 0.54 + 0.12, wider than the body's 0.5.
  m.radius = 0.66f;
  return m;
}

}  // namespace ProceduralModels

}  // namespace cubby
