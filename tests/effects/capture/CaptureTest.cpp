// The capture tools as a developer uses them: keys pressed in a running world, PNG files on disk
// decoded back, and failing writes that leave nothing behind and only a warning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../engine/render/RenderTestContext.h"
#include "effects/capture/CameraDumping.h"
#include "effects/capture/CapturePng.h"
#include "effects/capture/SaveRenderTarget.h"
#include "engine/input/InputSystem.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include "../../engine/render/StbImage.h"

namespace cubby::effects {
namespace {

namespace fs = std::filesystem;
using test::Describe;
using test::Near;

// One decoded PNG with its rows packed without gaps. The channel count is the file's own, so tests
// can check what kind of PNG was written.
struct Decoded {
  int width = 0, height = 0, channels = 0;
  std::vector<unsigned char> pixels;  // top row first, as stored in the file
  // Finds the pixel by row, then column, then channel: in a 60-pixel-wide RGB image (30, 45)
  // starts at byte (45 * 60 + 30) * 3 = 8190. The caller must stay inside the image, which needs
  // at least three channels; alpha is not read and is given as 1.
  Color At(int x, int yFromTop) const {
    const unsigned char* p = &pixels[(size_t(yFromTop) * width + x) * channels];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
};

bool Decode(const std::string& path, Decoded& out) {
  int w = 0, h = 0, c = 0;
  // The final 0 asks the decoder to keep the file's own channel count instead of converting it.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &c, 0);
  if (!data) return false;
  // The pixels are copied because the decoder owns its buffer, which is freed on the next line. On
  // a failed load the function has already returned and out is unchanged.
  out = {w, h, c, std::vector<unsigned char>(data, data + size_t(w) * h * c)};
  stbi_image_free(data);
  return true;
}

// Captured "capture" events while alive.
struct CaptureEvents {
  // Each pair holds the path and whether the write succeeded, in the order the events came. A
  // field missing from the event reads as an empty path or false.
  std::vector<std::pair<std::string, bool>> seen;
  int id;
  CaptureEvents() {
    // The observer writes into this object, so it must be removed before the object goes and the
    // object must not move meanwhile.
    id = EventLog::AddObserver([this](std::string_view name, const Json& f) {
      if (name == "capture")
        seen.emplace_back(f.value("path", std::string{}), f.value("ok", false));
    });
  }
  ~CaptureEvents() { EventLog::RemoveObserver(id); }
};

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() /
          ("cubby-capture-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left, since the tests compare the full list of
    // files.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Components get their default save folder from the world, so this sends files such as
    // SavedScreen.png into the test's own folder.
    world.Provide<DataFolder>(std::make_unique<DataFolder>(dir.string()));
  }
  void TearDown() override { fs::remove_all(dir); }

  // Queues the press now but holds the release back until Tick has run, so the key is down for one
  // whole frame. A test must therefore call Tick after this for the key to act.
  void PressKey(const char* key) {
    WindowEvent e;
    e.type = WindowEvent::Type::KeyDown;
    e.key = key;
    InputSystem::Of(world).Queue(e);
    WindowEvent up = e;
    up.type = WindowEvent::Type::KeyUp;
    pendingUps.push_back(up);
  }
  void Tick() {
    world.Tick(0.02f);
    // Queued after the world's frame, the releases are read in the next one, which lets the same
    // key count as a new press later.
    for (auto& e : pendingUps) InputSystem::Of(world).Queue(e);
    pendingUps.clear();
  }
  // Everything in the folder (to see that no temporary file stays).
  std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before tests compare them
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
  World world;
  std::vector<WindowEvent> pendingUps;
};

// A camera at the origin looking along +z at a red quad 4 m away over a grey background.
Camera* LookAtRedQuad(World& world, float half) {
  GameObject* quad = world.CreateGameObject("Quad");
  MeshBuilder b;
  // The quad lies in the plane z = 4 with its normal pointing back towards the camera at the
  // origin.
  b.AddQuad({-half, -half, 4}, {half, -half, 4}, {half, half, 4}, {-half, half, 4}, Vec3::Back(),
            Color::White());
  auto* r = quad->AddComponent<MeshRenderer>();
  r->mesh = b.Build("quad");
  auto m = Material::Create(Shader::Find("Cubby/Unlit"));
  m->SetColor(Color::Red());
  r->SetSharedMaterial(m);
  auto* cam = world.CreateGameObject("Camera")->AddComponent<Camera>();
  cam->backgroundColor = Color{0.5f, 0.5f, 0.5f, 1};
  // The camera is disabled, yet the saver still gets an image from it, so a capture does not
  // depend on the camera drawing in the normal frame.
  cam->SetEnabled(false);
  return cam;
}

TEST_F(CaptureTest, SpaceSavesTheCamerasImageToTheDataFolder) {
  REQUIRE_DEVICE();
  CaptureEvents events;
  Camera* cam = LookAtRedQuad(world, 1.0f);
  GameObject* go = world.CreateGameObject("Saver");
  // The object stays inactive while the fields are filled in, so the component already has its
  // camera and size when it is activated.
  go->SetActive(false);
  auto* saver = go->AddComponent<SaveRenderTarget>();
  saver->camera = cam;
  saver->width = 60;
  saver->height = 90;
  go->SetActive(true);
  Tick();
  EXPECT_FALSE(fs::exists(dir / "SavedScreen.png")) << "nothing before the key";
  PressKey("space");
  Tick();
  const std::string path = (dir / "SavedScreen.png").string();
  Decoded png;
  ASSERT_TRUE(Decode(path, png));
  EXPECT_EQ(png.width, 60);
  EXPECT_EQ(png.height, 90);
  EXPECT_EQ(png.channels, 3);
  // (30, 45) is the centre of the 60 by 90 image, where the quad is; (2, 2) is near a corner and
  // shows the grey background.
  EXPECT_TRUE(Near(png.At(30, 45), Color::Red())) << Describe(png.At(30, 45));
  EXPECT_TRUE(Near(png.At(2, 2), Color{0.5f, 0.5f, 0.5f, 1})) << Describe(png.At(2, 2));
  // Saving draws the camera into a target of its own, so it has to put back the earlier one, here
  // none.
  EXPECT_EQ(cam->targetTexture, nullptr) << "the camera's own target is back";
  // The exact listing also shows that no temporary file stays beside the finished one.
  EXPECT_EQ(Files(dir), (std::vector<std::string>{"SavedScreen.png"}));
  EXPECT_EQ(events.seen, (std::vector<std::pair<std::string, bool>>{{path, true}}));
}

TEST_F(CaptureTest, DumpingSavesThePreviousFramesDrawAndTSwitchesTheCameraByRenderType) {
  REQUIRE_DEVICE();
  GameObject* go = world.CreateGameObject("Dumper");
  go->AddComponent<Camera>();
  auto* dump = go->AddComponent<CameraDumping>();
  MeshBuilder b;
  b.AddQuad({-1, -1, 3}, {1, -1, 3}, {1, 1, 3}, {-1, 1, 3}, Vec3::Back(), Color::White());
  dump->mesh = b.Build("quad");
  dump->material = Material::Create(Shader::Find("Cubby/Unlit"));
  dump->material->SetColor(Color::Red());
  auto replacement = Shader::Find("Cubby/Unlit");
  dump->replacementShader = replacement;
  Tick();  // Start, then the first draw
  Camera* cam = go->GetComponent<Camera>();
  // The dumper has taken over the camera on its own object: it is switched off and its near plane
  // is set.
  EXPECT_FALSE(cam->enabled());
  EXPECT_FLOAT_EQ(cam->nearClip, 0.01f);

  // The draw is green from now on; S in this frame still saves the red one drawn last frame.
  dump->material->SetColor(Color::Green());
  PressKey("s");
  // Both keys fall in one frame: S saves the picture from before, while T changes the camera's
  // replacement shader.
  PressKey("t");
  Tick();
  Decoded png;
  ASSERT_TRUE(Decode((dir / "save.png").string(), png));
  EXPECT_EQ(png.width, 1024);
  EXPECT_EQ(png.height, 1024);
  // The centre still shows the red of the previous frame although the material is already green;
  // the corner shows the blue behind the quad.
  EXPECT_TRUE(Near(png.At(512, 512), Color::Red())) << Describe(png.At(512, 512));
  EXPECT_TRUE(Near(png.At(3, 3), Color::Blue())) << Describe(png.At(3, 3));
  EXPECT_EQ(cam->replacementShader, replacement);
  EXPECT_EQ(cam->replacementTag, "RenderType");

  // The first frame drew red, the second saved red and drew green, so this third frame saves the
  // green one, to the same file name.
  PressKey("s");
  Tick();
  ASSERT_TRUE(Decode((dir / "save.png").string(), png));
  EXPECT_TRUE(Near(png.At(512, 512), Color::Green())) << "the file is replaced by the next save";
}

// Writes that cannot happen: each is logged with its path, the game goes on, and neither the file
// nor a temporary one is left where it would have gone.
TEST_F(CaptureTest, AFailedWriteIsLoggedAndLeavesNoFile) {
  REQUIRE_DEVICE();
  CaptureEvents events;
  fs::create_directories(dir / "taken.png");  // a folder where the file would go
  std::ofstream(dir / "plain").put('x');      // a file where a folder would be
  struct Case {
    const char* what;
    fs::path path;
    fs::path folderToCheck;
  } cases[] = {
      {"a missing folder", dir / "no-such-folder" / "shot.png", dir},
      {"a folder in the file's place", dir / "taken.png", dir},
      {"a file in the folder's place", dir / "plain" / "shot.png", dir},
  };
  Camera* cam = LookAtRedQuad(world, 1.0f);
  GameObject* go = world.CreateGameObject("Saver");
  go->SetActive(false);
  auto* saver = go->AddComponent<SaveRenderTarget>();
  saver->camera = cam;
  saver->width = 16;
  saver->height = 16;
  go->SetActive(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    saver->savePath = c.path.string();
    // The warning count runs on from earlier cases and tests, so only the difference is compared.
    int warnings = Log::Count(LogLevel::Warning);
    PressKey("space");
    Tick();
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
    ASSERT_FALSE(events.seen.empty());
    EXPECT_EQ(events.seen.back(), (std::pair<std::string, bool>{c.path.string(), false}));
    // Besides finding leftovers, this shows that the missing folder was not created to make the
    // write possible.
    EXPECT_EQ(Files(dir), (std::vector<std::string>{"plain", "taken.png"}));
    // The folder in the file's place must not be replaced by the image.
    EXPECT_TRUE(fs::is_directory(dir / "taken.png"));
  }
  // The world is still running and a good path still saves.
  saver->savePath = (dir / "good.png").string();
  PressKey("space");
  Tick();
  EXPECT_TRUE(fs::is_regular_file(dir / "good.png"));
}

// Saves that fail before any image exists are reported the same way: a warning, a failed
// "capture" event, no file.
TEST_F(CaptureTest, ASaveWithNothingToRenderIsLoggedAndLeavesNoFile) {
  REQUIRE_DEVICE();
  CaptureEvents events;
  Camera* cam = LookAtRedQuad(world, 1.0f);
  struct Case {
    const char* what;
    bool withCamera;
    int width;
  } cases[] = {{"no camera set", false, 16},
               {"a target larger than any device makes", true, 100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = world.CreateGameObject("Saver");
    go->SetActive(false);
    auto* saver = go->AddComponent<SaveRenderTarget>();
    if (c.withCamera) saver->camera = cam;
    saver->width = c.width;
    saver->height = 16;
    saver->savePath = (dir / "shot.png").string();
    go->SetActive(true);
    int warnings = Log::Count(LogLevel::Warning);
    // Called directly, without a key or a frame, so its return value can be checked.
    EXPECT_FALSE(saver->SaveTexture());
    // At least one warning is required and not exactly one, unlike the write failures above.
    EXPECT_GT(Log::Count(LogLevel::Warning), warnings);
    ASSERT_FALSE(events.seen.empty());
    EXPECT_EQ(events.seen.back(), (std::pair<std::string, bool>{saver->savePath, false}));
    EXPECT_TRUE(Files(dir).empty());
    // Each case makes its own saver, so the old one is removed before the next.
    world.Destroy(go);
  }
}

TEST_F(CaptureTest, AnEmptyImageIsRefusedWithoutTouchingAnExistingFile) {
  const std::string path = (dir / "kept.png").string();
  std::ofstream(path) << "previous";
  int warnings = Log::Count(LogLevel::Warning);
  // A default image has no pixels, so there is nothing to encode and the call must fail.
  EXPECT_FALSE(WriteCapturePng(path, Image{}));
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  // Opening the path for writing would already have emptied the file, so the image has to be
  // refused before that.
  EXPECT_EQ(text, "previous");
  EXPECT_EQ(Files(dir), (std::vector<std::string>{"kept.png"}));
}

}  // namespace
}  // namespace cubby::effects
