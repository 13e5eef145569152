// Strokes painted through GL and read back from the painted textures: a texel is painted only where
// the brush covers its surface point on screen and nothing nearer hides it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../engine/render/RenderTestContext.h"
#include "effects/painter/PaintUVSpaceShader.h"
#include "effects/painter/PaintableMeshes.h"
#include "effects/painter/PaintedSubject.h"
#include "effects/painter/Painter.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby::effects {
namespace {

using test::Describe;
using test::Near;

const Color kPaint{0.9f, 0.1f, 0.1f, 1};
// A screen wider than tall, so a painter camera that lost the screen's aspect misplaces the brush.
constexpr int kScreenW = 400;
constexpr int kScreenH = 300;
constexpr int kPaintLayer = 9;

// The texture coordinate of a point on the mesh's surface (local space), on the face whose normal
// is `normal`: found by interpolating over the triangle that holds it.
bool UVOf(const Mesh& mesh, Vec3 p, Vec3 normal, Vec2& uv) {
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    Vec3 n = Vec3::Cross(b - a, c - a);
    if (Vec3::Dot(n.Normalized(), normal) < 0.99f) continue;
    if (std::fabs(Vec3::Dot(p - a, n.Normalized())) > 1e-4f) continue;
    // Barycentric coordinates of p in abc.
    Vec3 e0 = b - a, e1 = c - a, e2 = p - a;
    float d00 = Vec3::Dot(e0, e0), d01 = Vec3::Dot(e0, e1), d11 = Vec3::Dot(e1, e1);
    float d20 = Vec3::Dot(e2, e0), d21 = Vec3::Dot(e2, e1);
    float den = d00 * d11 - d01 * d01;
    float y = (d11 * d20 - d01 * d21) / den, z = (d00 * d21 - d01 * d20) / den, x = 1 - y - z;
    if (x < -1e-5f || y < -1e-5f || z < -1e-5f) continue;
    const auto& uvs = mesh.uvs();
    uv = uvs[t[i]] * x + uvs[t[i + 1]] * y + uvs[t[i + 2]] * z;
    return true;
  }
  return false;
}

Color TexelAt(const std::shared_ptr<RenderTexture>& texture, Vec2 uv) {
  GraphicsDevice* d = test::Device();
  auto previous = d->renderTarget();
  d->SetRenderTarget(texture);
  Image img = d->ReadPixels();
  d->SetRenderTarget(previous);
  return img.GetPixel(static_cast<int>(uv.x * img.width), static_cast<int>(uv.y * img.height));
}

// A camera at the origin looking along +z; a wide board 5 m away and a smaller box 3 m away in
// front of its right half; a painter over both with a square brush of 120 px at the screen's
// centre.
struct PaintScene {
  World world;
  Camera* main = nullptr;
  PaintedSubject* board = nullptr;
  PaintedSubject* box = nullptr;
  Painter* painter = nullptr;
  std::vector<std::string> painted;
  Subscription sub;

  PaintedSubject* AddSubject(const char* name, Vec3 position, Vec3 size) {
    GameObject* go = world.CreateGameObject(name);
    go->SetLayer(kPaintLayer);
    go->transform()->SetPosition(position);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = PaintableBox(size, Color::White());
    r->SetSharedMaterial(Material::Create(Shader::Find("Cubby/Unlit")));
    return go->AddComponent<PaintedSubject>();
  }

  PaintScene() {
    RenderCamera::SetScreenSize(kScreenW, kScreenH);
    GameObject* camGo = world.CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    main = camGo->AddComponent<Camera>();
    main->fieldOfView = 60;
    main->nearClip = 0.1f;
    main->farClip = 50;
    board = AddSubject("Board", {0, 0, 5}, {3, 3, 0.2f});
    box = AddSubject("Box", {0.5f, 0, 3}, {1, 1, 0.2f});
    GameObject* pgo = world.CreateGameObject("Painter");
    pgo->SetActive(false);
    painter = pgo->AddComponent<Painter>();
    painter->uvSpaceMaterial = MakeUVSpaceMaterial();
    painter->brushSize = 120;
    painter->color = kPaint;
    painter->subjects = {board, box};
    pgo->SetActive(true);
    sub = painter->OnPainted.Subscribe(
        [this](PaintedSubject& s) { painted.push_back(s.gameObject()->name()); });
  }

  void Press(Vec2 at) { Pointer(WindowEvent::Type::PointerDown, at); }
  void Release(Vec2 at) { Pointer(WindowEvent::Type::PointerUp, at); }
  void Pointer(WindowEvent::Type type, Vec2 at) {
    WindowEvent e;
    e.type = type;
    e.x = at.x;
    e.y = at.y;
    InputSystem::Of(world).Queue(e);
  }
};

struct TexelCase {
  const char* what;
  bool onBoard;  // else on the box
  Vec3 local;    // a point on the subject's surface, its own coordinates
  Vec3 normal;   // the face it lies on
  bool painted;
};

// The board's front face is at z = 4.9 (local z -0.1); the box covers, on screen, x / z from 0 to
// 0.345 over |y / z| < 0.17. The brush reaches x / z and y / z within +-0.231.
const TexelCase kTexels[] = {
    {"board, seen, under the brush", true, {-0.6f, 0.1f, -0.1f}, Vec3::Back(), true},
    {"board, near the brush's left edge (x/z -0.20)", true, {-0.98f, 0, -0.1f}, Vec3::Back(), true},
    {"board, just past the brush's left edge (x/z -0.26)",
     true,
     {-1.27f, 0, -0.1f},
     Vec3::Back(),
     false},
    {"board, under the brush but hidden behind the box",
     true,
     {0.5f, 0, -0.1f},
     Vec3::Back(),
     false},
    {"board, above the brush (y/z 0.29)", true, {-0.6f, 1.4f, -0.1f}, Vec3::Back(), false},
    {"board, its back face (behind its own front)",
     true,
     {-0.6f, 0.1f, 0.1f},
     Vec3::Forward(),
     false},
    {"box, its front face under the brush", false, {-0.3f, 0.1f, -0.1f}, Vec3::Back(), true},
    {"box, its face towards the board", false, {-0.3f, 0.1f, 0.1f}, Vec3::Forward(), false},
};

TEST(PainterRender, PaintsWhatTheBrushCoversAndNothingHidden) {
  REQUIRE_DEVICE();
  PaintScene s;
  s.Press({kScreenW / 2.0f, kScreenH / 2.0f});
  s.world.Tick(0.02f);
  s.world.Tick(0.02f);
  for (const TexelCase& c : kTexels) {
    SCOPED_TRACE(c.what);
    PaintedSubject* subject = c.onBoard ? s.board : s.box;
    Vec2 uv;
    ASSERT_TRUE(UVOf(*subject->mesh, c.local, c.normal, uv));
    Color got = TexelAt(subject->mainTexture, uv);
    Color want = c.painted ? kPaint : Color::White();
    EXPECT_TRUE(Near(got, want)) << "got " << Describe(got) << ", want " << Describe(want);
  }
  if (const char* dir = std::getenv("CUBBY_SHOTS")) {
    GraphicsDevice* d = test::Device();
    d->SetRenderTarget(s.board->mainTexture);
    WritePng(std::string(dir) + "/painted_board_texture.png", d->ReadPixels());
    d->SetRenderTarget(nullptr);
  }
}

TEST(PainterRender, ThePaintedTextureIsWhatTheObjectShows) {
  REQUIRE_DEVICE();
  PaintScene s;
  s.Press({kScreenW / 2.0f, kScreenH / 2.0f});
  s.world.Tick(0.02f);
  auto* r = s.board->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_NE(r->sharedMaterial(), nullptr);
  EXPECT_EQ(r->sharedMaterial()->mainTexture(), s.board->mainTexture);
  // Each subject shows its own texture even though both started from materials of one shader.
  EXPECT_NE(s.box->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->mainTexture(),
            s.board->mainTexture);
}

TEST(PainterRender, ReportsEachReachedSubjectOncePerStroke) {
  REQUIRE_DEVICE();
  PaintScene s;
  // The top-left corner of the screen reaches neither object.
  s.Press({20, kScreenH - 20.0f});
  s.world.Tick(0.02f);
  EXPECT_TRUE(s.painted.empty());
  s.Release({20, kScreenH - 20.0f});
  s.world.Tick(0.02f);
  s.Press({kScreenW / 2.0f, kScreenH / 2.0f});
  for (int i = 0; i < 3; ++i) s.world.Tick(0.02f);
  EXPECT_EQ(s.painted, (std::vector<std::string>{"Board", "Box"}));
  s.Release({kScreenW / 2.0f, kScreenH / 2.0f});
  s.world.Tick(0.02f);
  s.Press({kScreenW / 2.0f, kScreenH / 2.0f});
  s.world.Tick(0.02f);
  EXPECT_EQ(s.painted, (std::vector<std::string>{"Board", "Box", "Board", "Box"}));
}

TEST(PainterRender, NothingIsPaintedWhileThePointerIsUp) {
  REQUIRE_DEVICE();
  PaintScene s;
  for (int i = 0; i < 3; ++i) s.world.Tick(0.02f);
  Vec2 uv;
  ASSERT_TRUE(UVOf(*s.board->mesh, {-0.6f, 0.1f, -0.1f}, Vec3::Back(), uv));
  EXPECT_TRUE(Near(TexelAt(s.board->mainTexture, uv), Color::White()));
  EXPECT_TRUE(s.painted.empty());
}

}  // namespace
}  // namespace cubby::effects
