// Draws small scenes through real GL and checks the pixels that come back.
#include <gtest/gtest.h>

#include "RenderTestContext.h"
#include "engine/log/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Layers.h"

namespace cubby {
namespace {

using test::Describe;
using test::Device;
using test::Near;
using test::Unlit;

// A renderer's worth of state kept alive for a DrawItem.
struct Obj {
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;
  Mat4 model;
  int layer = Layer::Default;
  MaterialPropertyBlock block;
  bool useBlock = false;
};

std::vector<DrawItem> Items(std::vector<Obj>& objs) {
  std::vector<DrawItem> items;
  for (Obj& o : objs)
    items.push_back({o.mesh.get(), o.model, o.materials, o.useBlock ? &o.block : nullptr, o.layer});
  return items;
}

// Renders into a fresh RGBA8 target of the given size and reads it back.
Image Render(RenderCamera& cam, std::vector<Obj>& objs, const RenderSettings& settings = {},
             int w = 64, int h = 64) {
  auto rt = RenderTexture::Create(w, h, 24, RenderTextureFormat::ARGB32);
  cam.targetTexture = rt;
  auto items = Items(objs);
  Device()->Render(cam, items, settings);
  Device()->SetRenderTarget(rt);
  Image img = Device()->ReadPixels();
  Device()->SetRenderTarget(nullptr);
  return img;
}

RenderCamera TopDown(float height = 20.0f) {
  RenderCamera cam;
  cam.position = {0, height, 0};
  cam.rotation = Quat::Euler(90, 0, 0);
  cam.backgroundColor = Color::Black();
  return cam;
}

// A unit quad in the xy plane facing -z (towards a camera at the origin looking +z).
std::shared_ptr<Mesh> FacingQuad(float half) {
  MeshBuilder b;
  b.AddQuad({-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}, Vec3::Back(),
            Color::White());
  return b.Build("quad");
}

// A floor of width x depth at y = 0 centred on the origin, in tiles of about 2 m so that values
// interpolated from the vertices (the fog distance) follow the surface closely.
std::shared_ptr<Mesh> TiledFloor(float width, float depth, Color color) {
  MeshBuilder b;
  int nx = static_cast<int>(std::ceil(width / 2.0f)),
      nz = static_cast<int>(std::ceil(depth / 2.0f));
  float tx = width / nx, tz = depth / nz;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) {
      Vec3 p{-width * 0.5f + i * tx, 0, -depth * 0.5f + j * tz};
      b.AddQuad(p, p + Vec3{tx, 0, 0}, p + Vec3{tx, 0, tz}, p + Vec3{0, 0, tz}, Vec3::Up(), color);
    }
  return b.Build("floor");
}

// A block of the given size standing on y = 0.
std::shared_ptr<Mesh> Block(Vec3 size, Color color) {
  MeshBuilder b;
  b.AddBox({0, size.y * 0.5f, 0}, size, color);
  return b.Build("block");
}

Color PixelAt(const Image& img, Vec3 viewport) {
  return img.GetPixel(static_cast<int>(viewport.x * img.width),
                      static_cast<int>(viewport.y * img.height));
}

TEST(RenderScene, WallShowsItsColourWhereItStandsAndFloorElsewhere) {
  REQUIRE_DEVICE();
  Color wallColor = Color::Hex(0xE04848), floorColor = Color::Hex(0x8FD0F0);
  std::vector<Obj> objs(2);
  objs[0].mesh = TiledFloor(30, 30, floorColor);
  objs[0].materials = {Material::Lit(Color::White())};
  objs[1].mesh = Block({3, 2, 3}, wallColor);
  objs[1].materials = {Material::Lit(Color::White())};
  objs[1].model = Mat4::Translate({4, 0, 2});
  RenderCamera cam = TopDown();
  Image img = Render(cam, objs);

  Color onWall = PixelAt(img, cam.WorldToViewportPoint({4, 2, 2}));
  EXPECT_GT(onWall.r, 0.55f) << Describe(onWall);
  EXPECT_GT(onWall.r, onWall.g + 0.2f) << Describe(onWall);
  EXPECT_GT(onWall.r, onWall.b + 0.2f) << Describe(onWall);
  Color onFloor = PixelAt(img, cam.WorldToViewportPoint({-6, 0, -6}));
  EXPECT_GT(onFloor.b, onFloor.r + 0.1f) << Describe(onFloor);
  // The screen position of the wall follows the camera's projection: left of it is floor.
  Color leftOfWall = PixelAt(img, cam.WorldToViewportPoint({1.5f, 0, 2}));
  EXPECT_GT(leftOfWall.b, leftOfWall.r) << Describe(leftOfWall);
}

TEST(RenderScene, FogTintsDistantSurfacesOnly) {
  REQUIRE_DEVICE();
  const Color fogColor{0.8f, 0.3f, 0.9f};
  struct Case {
    bool fog;
    bool farIsFog;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    std::vector<Obj> objs(1);
    objs[0].mesh = TiledFloor(40, 400, Color::Hex(0x60C060));
    objs[0].materials = {Unlit(Color::White())};
    objs[0].model = Mat4::Translate({0, 0, 200});
    RenderCamera cam;
    cam.position = {0, 1.5f, 0};
    cam.backgroundColor = Color::Black();
    RenderSettings s;
    s.fog = c.fog;
    s.fogColor = fogColor;
    s.fogStart = 5;
    s.fogEnd = 30;
    Image img = Render(cam, objs, s);
    Color far = img.GetPixel(32, 31);  // just under the horizon: floor hundreds of metres away
    Color near = img.GetPixel(32, 1);  // bottom edge: floor under 3 m away
    EXPECT_EQ(Near(far, fogColor, 0.06f), c.farIsFog)
        << "fog " << c.fog << " far " << Describe(far);
    EXPECT_TRUE(Near(near, Color::Hex(0x60C060), 0.06f)) << "fog " << c.fog << Describe(near);
  }
}

TEST(RenderScene, FloatTargetHoldsTheViewDepthOnBothStoragePaths) {
  REQUIRE_DEVICE();
  // Shows a depth image on a full-target quad as depth / 10 in red, the way view shaders read it.
  auto show = Shader::Create(
      "Test/ShowDepth",
      "out vec2 v_uv; void main() { v_uv = a_uv; gl_Position = vec4(a_position.xy, 0.0, 1.0); }",
      "uniform sampler2D _DepthTex; uniform float _DepthTex_Decode; in vec2 v_uv;\n"
      "void main() { o_color = vec4(texture(_DepthTex, v_uv).r * _DepthTex_Decode / 10.0, 0.0, "
      "0.0, 1.0); }");
  auto screenQuad = FacingQuad(1.0f);
  for (bool fallback : {false, true}) {
    SCOPED_TRACE(fallback ? "depth-texture fallback" : "float colour target");
    Device()->ForceDepthFallback(fallback);
    auto depth = RenderTexture::Create(32, 32, 16, RenderTextureFormat::RFloat);
    ASSERT_TRUE(depth->Create());
    Device()->ForceDepthFallback(false);
    EXPECT_EQ(depth->usesDepthFallback(), fallback || !Device()->floatTargets());

    std::vector<Obj> objs(2);
    objs[0].mesh = FacingQuad(20);  // back plane 6 m away
    objs[0].materials = {Material::Lit(Color::White())};
    objs[0].model = Mat4::Translate({0, 0, 6});
    objs[1].mesh = FacingQuad(0.5f);  // a near square in the middle, 3 m away
    objs[1].materials = {Material::Lit(Color::White())};
    objs[1].model = Mat4::Translate({0, 0, 3});
    RenderCamera cam;
    cam.backgroundColor = Color::Black();
    cam.targetTexture = depth;
    cam.replacementShader = Shader::Find("Cubby/Depth");
    auto items = Items(objs);
    Device()->Render(cam, items, {});

    if (!depth->usesDepthFallback()) {
      Device()->SetRenderTarget(depth);
      std::vector<float> metres = Device()->ReadFloatPixels(0, 0, 32, 32);
      ASSERT_EQ(metres.size(), 32u * 32u);
      EXPECT_NEAR(metres[16 * 32 + 16], 3.0f, 0.01f);
      EXPECT_NEAR(metres[2 * 32 + 2], 6.0f, 0.01f);
    }

    auto view = RenderTexture::Create(32, 32, 0, RenderTextureFormat::ARGB32);
    auto mat = Material::Create(show);
    mat->cull = CullMode::Off;
    mat->SetTexture("_DepthTex", depth);
    Device()->SetRenderTarget(view);
    Device()->Clear(true, true, Color::Black());
    Device()->SetViewProjection(Mat4::Identity(), Mat4::Identity());
    Device()->DrawMeshNow(*screenQuad, Mat4::Identity(), *mat);
    Image img = Device()->ReadPixels();
    Device()->SetRenderTarget(nullptr);
    EXPECT_NEAR(img.GetPixel(16, 16).r, 0.3f, 0.02f);
    EXPECT_NEAR(img.GetPixel(2, 2).r, 0.6f, 0.02f);
  }
}

TEST(RenderScene, EachMaterialOfARendererDrawsTheMeshOnceMore) {
  REQUIRE_DEVICE();
  std::vector<Obj> objs(1);
  objs[0].mesh = FacingQuad(5);
  auto glow = Unlit(Color{0, 0, 1});
  glow->SetBlend(BlendMode::Additive);
  objs[0].materials = {Unlit(Color{1, 0, 0}), glow};
  objs[0].model = Mat4::Translate({0, 0, 4});
  RenderCamera cam;
  cam.backgroundColor = Color::Black();
  Device()->BeginFrame(0);
  Image img = Render(cam, objs);
  EXPECT_EQ(Device()->stats().drawCalls, 2);
  EXPECT_TRUE(Near(img.GetPixel(32, 32), Color{1, 0, 1})) << Describe(img.GetPixel(32, 32));
}

// An object behind a wall: its see-through pass colours the part the wall hides and nothing
// else, so the part in plain view keeps its own colour (its material drawn after the pass) and
// the wall beside it stays the wall; a cover nearer to the object than the pass's depth bias
// does not count.
TEST(RenderScene, HiddenSilhouetteShowsAnObjectOnlyWhereSomethingNearerHidesIt) {
  REQUIRE_DEVICE();
  const Color body{1, 0, 0}, wall{0, 1, 0}, through{0, 0, 1};
  const Color close{1, 1, 0};
  std::vector<Obj> objs(4);
  objs[0].mesh = FacingQuad(1.2f);
  objs[0].materials = {Unlit(wall)};
  objs[0].model = Mat4::Translate({-1.6f, 0, 4});
  objs[1].mesh = FacingQuad(1.5f);
  std::shared_ptr<Material> own = Unlit(body);
  own->renderQueue = Material::kAfterSilhouetteQueue;
  objs[1].materials = {own, Material::HiddenSilhouette(through, 0.25f)};
  objs[1].model = Mat4::Translate({0, 0, 8});
  objs[2].mesh = FacingQuad(0.3f);
  objs[2].materials = {Unlit(close)};
  objs[2].model = Mat4::Translate({1.0f, 1.0f, 7.9f});
  objs[3].mesh = FacingQuad(0.2f);
  objs[3].materials = {Unlit(close)};
  objs[3].model = Mat4::Translate({1.2f, -0.8f, 7.5f});
  RenderCamera cam;
  cam.backgroundColor = Color::Black();
  Image img = Render(cam, objs, {}, 128, 128);
  struct Probe {
    Vec3 at;
    Color expected;
    const char* what;
  };
  for (const Probe& p : {Probe{{-0.6f, 0, 4}, through, "behind the wall"},
                         Probe{{1.0f, 0, 8}, body, "in plain view"},
                         Probe{{-2.0f, 0, 4}, wall, "the wall beside it"},
                         Probe{{1.0f, 1.0f, 7.9f}, close, "a cover 0.1 m in front"},
                         Probe{{1.2f, -0.8f, 7.5f}, through, "a cover 0.5 m in front"},
                         Probe{{2.5f, 0, 8}, Color::Black(), "neither"}}) {
    Color c = PixelAt(img, cam.WorldToViewportPoint(p.at));
    EXPECT_TRUE(Near(c, p.expected)) << p.what << ": " << Describe(c);
  }
}

// A ball with an outline pass: a rim of about the outline's width in its colour around the ball,
// the ball's own colour inside, the background beyond.
TEST(RenderScene, OutlineDrawsARimOfItsWidthAroundTheObject) {
  REQUIRE_DEVICE();
  const Color ball{1, 0, 0}, rim{0, 0, 1};
  MeshBuilder b;
  b.AddEllipsoid({0, 0, 0}, {1, 1, 1}, Color::White(), 24, 32);
  std::vector<Obj> objs(1);
  objs[0].mesh = b.Build("ball");
  objs[0].materials = {Unlit(ball), Material::Outline(rim, 0.4f)};
  objs[0].model = Mat4::Translate({0, 0, 6});
  RenderCamera cam;
  cam.backgroundColor = Color::Black();
  Image img = Render(cam, objs, {}, 128, 128);
  // Seen from 6 m the ball's edge is 9.6 degrees off the axis and the rim's 13.5.
  struct Probe {
    Vec3 at;
    Color expected;
    const char* what;
  };
  for (const Probe& p :
       {Probe{{0, 0, 6}, ball, "the ball"}, Probe{{0.7f, 0, 6}, ball, "inside its edge"},
        Probe{{1.2f, 0, 6}, rim, "the rim, right"}, Probe{{0, -1.2f, 6}, rim, "the rim, below"},
        Probe{{2.0f, 0, 6}, Color::Black(), "beyond the rim"}}) {
    Color c = PixelAt(img, cam.WorldToViewportPoint(p.at));
    EXPECT_TRUE(Near(c, p.expected)) << p.what << ": " << Describe(c);
  }
}

TEST(RenderScene, CameraDrawsOnlyLayersInItsCullingMask) {
  REQUIRE_DEVICE();
  struct Case {
    LayerMask mask;
    int layer;
    bool visible;
  } cases[] = {
      {kAllLayers, Layer::Wall, true},
      {kAllLayers & ~Layers::MaskOf(Layer::Wall), Layer::Wall, false},
      {Layers::MaskOf(Layer::Wall), Layer::Default, false},
      {Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::Floor), Layer::Floor, true},
  };
  for (const Case& c : cases) {
    std::vector<Obj> objs(1);
    objs[0].mesh = FacingQuad(5);
    objs[0].materials = {Unlit(Color::Green())};
    objs[0].model = Mat4::Translate({0, 0, 4});
    objs[0].layer = c.layer;
    RenderCamera cam;
    cam.backgroundColor = Color::Black();
    cam.cullingMask = c.mask;
    Image img = Render(cam, objs);
    EXPECT_EQ(Near(img.GetPixel(32, 32), Color::Green()), c.visible)
        << "mask " << c.mask << " layer " << c.layer;
  }
}

TEST(RenderScene, PropertyBlockOverridesOneRendererWithoutTouchingTheMaterial) {
  REQUIRE_DEVICE();
  auto shared = Unlit(Color::Red());
  std::vector<Obj> objs(2);
  for (int i = 0; i < 2; ++i) {
    objs[i].mesh = FacingQuad(1);
    objs[i].materials = {shared};
    objs[i].model = Mat4::Translate({i == 0 ? -1.5f : 1.5f, 0, 5});
  }
  objs[1].block.SetColor("_Color", Color::Green());
  objs[1].useBlock = true;
  RenderCamera cam;
  cam.backgroundColor = Color::Black();
  Image img = Render(cam, objs);
  EXPECT_TRUE(Near(PixelAt(img, cam.WorldToViewportPoint({-1.5f, 0, 5})), Color::Red()));
  EXPECT_TRUE(Near(PixelAt(img, cam.WorldToViewportPoint({1.5f, 0, 5})), Color::Green()));
  EXPECT_EQ(shared->color(), Color::Red());
}

TEST(RenderScene, ReplacementShaderDrawsEverythingWithTheMaterialsValues) {
  REQUIRE_DEVICE();
  auto swap =
      Shader::Create("Test/SwapChannels",
                     "void main() { gl_Position = u_viewProj * u_model * vec4(a_position, 1.0); }",
                     "uniform vec4 _Color; void main() { o_color = vec4(_Color.bgr, 1.0); }");
  std::vector<Obj> objs(1);
  objs[0].mesh = FacingQuad(5);
  objs[0].materials = {Unlit(Color::Red())};
  objs[0].model = Mat4::Translate({0, 0, 4});
  RenderCamera cam;
  cam.backgroundColor = Color::Black();
  cam.replacementShader = swap;
  Image img = Render(cam, objs);
  EXPECT_TRUE(Near(img.GetPixel(32, 32), Color::Blue())) << Describe(img.GetPixel(32, 32));
}

TEST(RenderScene, ReplacementByRenderTypeDrawsEachKindWithItsSubShader) {
  REQUIRE_DEVICE();
  const char* vs = "void main() { gl_Position = u_viewProj * u_model * vec4(a_position, 1.0); }";
  auto opaque = Shader::Create("Test/AsGreen", vs, "void main() { o_color = vec4(0, 1, 0, 1); }");
  opaque->SetTag("RenderType", "Opaque");
  auto transparent =
      Shader::Create("Test/AsBlue", vs, "void main() { o_color = vec4(0, 0, 1, 1); }");
  transparent->SetTag("RenderType", "Transparent");
  opaque->AddSubShader(transparent);
  auto untagged = Shader::Create("Test/Untagged", vs, "void main() { o_color = vec4(1); }");

  // Three quads side by side: a built-in (tagged Opaque), a built-in whose material says it is
  // Transparent, and a shader without the tag.
  auto overridden = Unlit(Color::Red());
  overridden->SetOverrideTag("RenderType", "Transparent");
  std::vector<Obj> objs(3);
  const float xs[] = {-3, 0, 3};
  std::shared_ptr<Material> materials[] = {Unlit(Color::Red()), overridden,
                                           Material::Create(untagged)};
  for (int i = 0; i < 3; ++i) {
    objs[i].mesh = FacingQuad(1);
    objs[i].materials = {materials[i]};
    objs[i].model = Mat4::Translate({xs[i], 0, 8});
  }
  RenderCamera cam;
  cam.backgroundColor = Color::Black();
  cam.replacementShader = opaque;
  cam.replacementTag = "RenderType";
  Image img = Render(cam, objs, {}, 96, 32);
  struct Expect {
    const char* what;
    Color colour;
  } expected[] = {{"Opaque: the replacement itself", Color::Green()},
                  {"Transparent by the material: the sub-shader", Color::Blue()},
                  {"no RenderType: not drawn", Color::Black()}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].what);
    Color got = PixelAt(img, cam.WorldToViewportPoint({xs[i], 0, 8}));
    EXPECT_TRUE(Near(got, expected[i].colour)) << Describe(got);
  }
}

// A camera's layer shader draws only the objects on its layers, each with its own material's
// values, and takes what those materials lack from the camera's shared properties: here a mask
// that hides everything right of x = _Cut, moved between two renders without touching the objects.
TEST(RenderScene, LayerShaderDrawsItsLayersWithSharedValuesTheMaterialsLack) {
  REQUIRE_DEVICE();
  auto mask = Shader::Create("Test/CutAtX",
                             "out vec3 v_world;\n"
                             "void main() { vec4 w = u_model * vec4(a_position, 1.0);\n"
                             "  v_world = w.xyz; gl_Position = u_viewProj * w; }",
                             "uniform vec4 _Color; uniform float _Cut; in vec3 v_world;\n"
                             "void main() { if (v_world.x > _Cut) discard; o_color = _Color; }");
  auto shared = Material::Create(mask, "shared");
  shared->SetFloat("_Cut", 0.0f);
  shared->SetColor(Color::Blue());  // the objects' own _Color wins over this
  std::vector<Obj> objs(2);
  // Left: a red quad on the masked layer; right: a green quad on Default, drawn as usual.
  objs[0].mesh = FacingQuad(2);
  objs[0].materials = {Unlit(Color::Red())};
  objs[0].model = Mat4::Translate({0, 1.2f, 5});
  objs[0].layer = Layer::Invisible;
  objs[1].mesh = FacingQuad(2);
  objs[1].materials = {Unlit(Color::Green())};
  objs[1].model = Mat4::Translate({0, -1.2f, 5});
  RenderCamera cam;
  cam.backgroundColor = Color::Black();
  cam.layerShaderMask = Layers::MaskOf(Layer::Invisible);
  cam.layerShader = mask;
  cam.layerProperties = shared;
  struct Case {
    float cut;
    Vec3 point;
    Color expected;
  } cases[] = {
      {0.0f, {-0.5f, 1.2f, 5}, Color::Red()},     // masked layer, inside the mask
      {0.0f, {0.5f, 1.2f, 5}, Color::Black()},    // masked layer, cut away
      {0.0f, {0.5f, -1.2f, 5}, Color::Green()},   // another layer: its own shader, no cut
      {0.8f, {0.5f, 1.2f, 5}, Color::Red()},      // the shared value moved: more is shown
      {-0.8f, {-0.5f, 1.2f, 5}, Color::Black()},  // ... or less
  };
  for (const Case& c : cases) {
    shared->SetFloat("_Cut", c.cut);
    Image img = Render(cam, objs);
    const Color got = PixelAt(img, cam.WorldToViewportPoint(c.point));
    EXPECT_TRUE(Near(got, c.expected)) << "cut " << c.cut << " at x " << c.point.x << " y "
                                       << c.point.y << ": " << Describe(got);
  }
  // Without the layer shader the masked layer draws whole with its own shader.
  cam.layerShader.reset();
  Image img = Render(cam, objs);
  EXPECT_TRUE(Near(PixelAt(img, cam.WorldToViewportPoint({0.5f, 1.2f, 5})), Color::Red()));
}

TEST(RenderScene, DynamicMeshIsReuploadedAfterEachChange) {
  REQUIRE_DEVICE();
  auto mesh = Mesh::Create("fan");
  mesh->MarkDynamic();
  std::vector<Obj> objs(1);
  objs[0].mesh = mesh;
  objs[0].materials = {Unlit(Color::White())};
  objs[0].materials[0]->cull = CullMode::Off;
  RenderCamera cam;
  cam.backgroundColor = Color::Black();
  for (int frame = 0; frame < 2; ++frame) {
    float x0 = frame == 0 ? -3.0f : 0.5f;
    mesh->SetVertices({{x0, -1, 5}, {x0 + 2.5f, -1, 5}, {x0 + 2.5f, 1, 5}, {x0, 1, 5}});
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    Image img = Render(cam, objs);
    EXPECT_EQ(mesh->uploadCount(), frame + 1);
    bool leftLit = img.GetPixel(16, 32).r > 0.5f, rightLit = img.GetPixel(48, 32).r > 0.5f;
    EXPECT_EQ(leftLit, frame == 0);
    EXPECT_EQ(rightLit, frame == 1);
  }
}

TEST(RenderScene, BadContentDrawsSafelyAndWarns) {
  REQUIRE_DEVICE();
  auto broken = Shader::Create(
      "Test/Broken", "void main() { gl_Position = u_viewProj * u_model * vec4(a_position, 1.0); }",
      "void main() { o_color = vec4(no_such_value); }");
  auto badMesh = Mesh::Create("bad");
  badMesh->SetVertices({{0, 0, 4}, {1, 0, 4}, {0, 1, 4}});
  badMesh->SetTriangles({0, 1, 99});
  struct Case {
    const char* what;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Shader> shader;
    Color expected;
  } cases[] = {
      {"shader that does not compile draws magenta", FacingQuad(5), broken, Color{1, 0, 1}},
      {"mesh with an index past its vertices is skipped", badMesh, Shader::Find("Cubby/Unlit"),
       Color::Black()},
  };
  for (const Case& c : cases) {
    int warnings = Log::Count(LogLevel::Warning);
    std::vector<Obj> objs(1);
    objs[0].mesh = c.mesh;
    objs[0].materials = {Material::Create(c.shader)};
    objs[0].model = Mat4::Translate({0, 0, 4});
    RenderCamera cam;
    cam.backgroundColor = Color::Black();
    Image img = Render(cam, objs);
    EXPECT_TRUE(Near(img.GetPixel(32, 32), c.expected)) << c.what << Describe(img.GetPixel(32, 32));
    EXPECT_GT(Log::Count(LogLevel::Warning), warnings) << c.what;
  }
  EXPECT_FALSE(broken->Compile());
}

TEST(RenderScene, ImmediateDrawAndBlitFillTargets) {
  REQUIRE_DEVICE();
  auto a = RenderTexture::Create(16, 16, 0, RenderTextureFormat::ARGB32);
  auto b = RenderTexture::Create(16, 16, 0, RenderTextureFormat::ARGB32);
  auto quad = FacingQuad(1.0f);
  auto mat = Material::Create(Shader::Find("Cubby/Texture"));
  mat->SetColor(Color{1, 0.5f, 0});
  mat->cull = CullMode::Off;
  Device()->SetRenderTarget(a);
  Device()->Clear(true, true, Color::Black());
  Device()->SetViewProjection(Mat4::Identity(), Mat4::Identity());
  Device()->DrawMeshNow(*quad, Mat4::Identity(), *mat);
  Device()->Blit(*a, b.get());
  Device()->SetRenderTarget(b);
  Image img = Device()->ReadPixels();
  Device()->SetRenderTarget(nullptr);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{15, 0}, std::pair{0, 15}, std::pair{15, 15}})
    EXPECT_TRUE(Near(img.GetPixel(x, y), Color{1, 0.5f, 0}, 0.01f)) << x << "," << y;
}

}  // namespace
}  // namespace cubby
