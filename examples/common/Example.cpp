// The examples' frame: window, device, session, fixed steps and the screenshot.
#include "examples/common/Example.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/json/Json.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace cubby::examples {

// Builds an offscreen window, a graphics device and a session, steps frames through them and
// reduces the outcome to an exit code. A setup failure is stored in error_ instead of stopping the
// constructor. The session is created regardless, so scene building and RunFrames still have a
// world to work on until Finish reports the message.
Example::Example(int argc, char** argv, int width, int height) : width_(width), height_(height) {
  SessionOptions options;
  options.fixedDt = kFrameTime;
  if (argc == 2) {
    options.screenshotPath = argv[1];
  } else {
    error_ = std::string("usage: ") + (argc > 0 ? argv[0] : "example") + " OUT.png";
  }
  WindowSettings s;
  s.width = width;
  s.height = height;
  s.title = "cubby example";
  s.mode = WindowMode::Offscreen;
  s.resizable = false;
  window_ = Window::Create(s, &error_);
  if (window_ && window_->HasGL()) {
    device_ = GraphicsDevice::Create(&error_);
    RenderCamera::SetScreenSize(window_->DrawableWidth(), window_->DrawableHeight());
    // The session gets a plain pointer while window_ keeps ownership, so the window has to outlive
    // the session. It must be set before options is moved below.
    options.window = window_.get();
  }
  // Fills in a message only when none is stored, so a usage or window error is not replaced.
  if (!device_ && error_.empty()) error_ = "no graphics device";
  // Each run gets a data folder of its own and never touches the player's.
  dataDir_ =
      (std::filesystem::temp_directory_path() / ("cubby-example-" + std::to_string(::getpid())))
          .string();
  SessionServices services;
  services.dataFolder = std::make_unique<DataFolder>(dataDir_);
  services.settings = std::make_unique<Settings>(Json{{"audio", {{"enabled", false}}}});
  session_ = std::make_unique<Session>(std::move(options), std::move(services));
}

Example::~Example() {
  session_.reset();  // the world first: renderers release their meshes while the device lives
  // The device goes before the window whose GL context it was created on.
  device_.reset();
  window_.reset();
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor. It runs
  // after the session is gone, so the session no longer uses the folder.
  std::filesystem::remove_all(dataDir_, ignored);
}

GameObject* Example::AddCamera(Vec3 position, Vec3 target, Color background) {
  GameObject* go = world().CreateGameObject("Camera");
  go->SetTag("MainCamera");
  auto* camera = go->AddComponent<Camera>();
  camera->backgroundColor = background;
  go->transform()->SetPosition(position);
  // LookAt works from the current position, so the position is set first.
  go->transform()->LookAt(target);
  return go;
}

GameObject* Example::AddBox(std::string name, Vec3 position, Vec3 size, Color color) {
  GameObject* go = world().CreateGameObject(std::move(name));
  go->transform()->SetPosition(position);
  MeshBuilder b;
  // The box is built around its own origin; the transform alone places it in the world.
  b.AddBox({0, 0, 0}, size, color);
  auto* renderer = go->AddComponent<MeshRenderer>();
  renderer->mesh = b.Build("Box");
  renderer->SetSharedMaterial(Material::Lit(Color::White()));
  return go;
}

// Each step advances kFrameTime, so 60 frames make two seconds.
void Example::RunFrames(int n) { session_->StepFrames(n); }

int Example::Finish() {
  // A setup error ends here, before the session is finished.
  if (!error_.empty()) {
    std::fprintf(stderr, "example: %s\n", error_.c_str());
    return 1;
  }
  const SessionResult& result = session_->Finish();
  for (const std::string& e : result.errors) std::fprintf(stderr, "example: %s\n", e.c_str());
  // Any reported error fails the run, even with an exit code of 0, and the path is printed only on
  // success.
  if (result.exitCode != 0 || !result.errors.empty()) return 1;
  std::printf("wrote %s\n", session_->options().screenshotPath.c_str());
  return 0;
}

}  // namespace cubby::examples
