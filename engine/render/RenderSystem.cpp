// Per-world rendering on the Render phase, camera ordering and screenshots.
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace cubby {

RenderSystem::RenderSystem(World& world) : WorldSystem(world) {
  AddHook(Phase::Render, [this] { RenderFrame(); });
  // The screenshot is read once the whole frame is drawn: after every Render hook, so the UI
  // pass and anything else drawn over the cameras is in the picture.
  AddHook(Phase::EndOfFrame, [this] {
    if (!shotPath_.empty() && (shotFrame_ < 0 || world_.time().frameCount >= shotFrame_)) {
      shotFailed_ = !SaveScreenshot(shotPath_);
      shotPath_.clear();
    }
  });
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::Add(Camera* c) {
  if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderSystem::Remove(Camera* c) { std::erase(cameras_, c); }
void RenderSystem::Add(Renderer* r) {
  if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end())
    renderers_.push_back(r);
}
void RenderSystem::Remove(Renderer* r) { std::erase(renderers_, r); }

void RenderSystem::Collect() {
  items_.clear();
  for (Renderer* r : renderers_)
    if (r->isActiveAndEnabled()) r->Collect(items_);
}

void RenderSystem::RenderFrame() {
  GraphicsDevice* device = GraphicsDevice::Current();
  if (device) {
    device->BeginFrame(world_.time().time);
    Collect();
    // Stable, so cameras of equal depth keep the order they were enabled in.
    std::vector<Camera*> order = cameras_;
    std::stable_sort(order.begin(), order.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : order) {
      if (!c->isActiveAndEnabled()) continue;
      c->SyncTransform();
      device->Render(*c, items_, settings);
    }
  }
}

void RenderSystem::RenderCamera(Camera& camera) {
  GraphicsDevice* device = GraphicsDevice::Current();
  if (!device) return;
  Collect();
  camera.SyncTransform();
  device->Render(camera, items_, settings);
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
  GraphicsDevice* device = GraphicsDevice::Current();
  if (!device) {
    Log::Warning("Screenshot '" + path + "' not taken: no graphics device (headless run)");
    return false;
  }
  auto previous = device->renderTarget();
  device->SetRenderTarget(nullptr);
  Image img = device->ReadPixels().ToRGB();
  device->SetRenderTarget(previous);
  bool ok = WritePng(path, img);
  if (ok)
    EventLog::Emit("screenshot", {{"path", path}, {"width", img.width}, {"height", img.height}});
  return ok;
}

void RenderSystem::RequestScreenshot(std::string path, long long frame) {
  shotFailed_ = false;
  shotPath_ = std::move(path);
  shotFrame_ = frame;
}

}  // namespace cubby
