// The examples' frame: window, device, world, fixed-step loop and screenshot.
#include "examples/common/Example.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/input/InputSystem.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace cubby::examples {

Example::Example(int argc, char** argv, int width, int height) : width_(width), height_(height) {
  if (argc != 2) {
    error_ = std::string("usage: ") + (argc > 0 ? argv[0] : "example") + " OUT.png";
    return;
  }
  shotPath_ = argv[1];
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
  }
  // Each run gets a data folder of its own and never touches the player's.
  dataDir_ =
      (std::filesystem::temp_directory_path() / ("cubby-example-" + std::to_string(::getpid())))
          .string();
  world_ = std::make_unique<World>();
  world_->Provide<DataFolder>(std::make_unique<DataFolder>(dataDir_));
  world_->Provide<Settings>(std::make_unique<Settings>(Json{{"audio", {{"enabled", false}}}}));
  // The frame's events reach the input system at the start of the frame, as in the program.
  world_->AddPhaseHook(Phase::Input, [this] { world_->Service<InputSystem>().Feed(frameEvents_); });
}

Example::~Example() {
  world_.reset();  // objects first: renderers release their meshes while the device lives
  device_.reset();
  window_.reset();
  std::error_code ignored;
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ignored);
}

GameObject* Example::AddCamera(Vec3 position, Vec3 target, Color background) {
  GameObject* go = world_->CreateGameObject("Camera");
  go->SetTag("MainCamera");
  auto* camera = go->AddComponent<Camera>();
  camera->backgroundColor = background;
  go->transform()->SetPosition(position);
  go->transform()->LookAt(target);
  return go;
}

GameObject* Example::AddBox(std::string name, Vec3 position, Vec3 size, Color color) {
  GameObject* go = world_->CreateGameObject(std::move(name));
  go->transform()->SetPosition(position);
  MeshBuilder b;
  b.AddBox({0, 0, 0}, size, color);
  auto* renderer = go->AddComponent<MeshRenderer>();
  renderer->mesh = b.Build("Box");
  renderer->SetSharedMaterial(Material::Lit(Color::White()));
  return go;
}

void Example::Touch(WindowEvent::Type type, Vec2 position) {
  WindowEvent e;
  e.type = type;
  e.x = position.x;
  e.y = position.y;
  pending_.push_back(e);
}

void Example::RunFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) {
    frameEvents_.clear();
    if (window_) window_->PollEvents(frameEvents_);
    frameEvents_.insert(frameEvents_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    world_->Tick(dt);
    if (i + 1 < n && window_ && window_->HasGL()) window_->Swap();
  }
}

int Example::Finish() {
  if (!error_.empty() || !device_) {
    std::fprintf(stderr, "example: %s\n", error_.empty() ? "no graphics device" : error_.c_str());
    return 1;
  }
  // The last frame is still in the back buffer: it was drawn and not yet swapped.
  if (!RenderSystem::Of(*world_).SaveScreenshot(shotPath_)) {
    std::fprintf(stderr, "example: could not write %s\n", shotPath_.c_str());
    return 1;
  }
  std::printf("wrote %s\n", shotPath_.c_str());
  return 0;
}

}  // namespace cubby::examples
