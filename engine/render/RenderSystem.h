// The world's renderer: draws every enabled camera over the active renderers on the Render phase.
#pragma once

#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/WorldSystem.h"

namespace cubby {

class Camera;
class Renderer;
class World;

// One per World (world.Service<RenderSystem>()). Cameras and renderers register themselves while
// enabled. Each frame's Render phase renders the enabled cameras in increasing depth, each over
// the active renderers whose layer is in its culling mask. Without a GraphicsDevice (headless)
// nothing is drawn and the rest of the game runs the same.
class RenderSystem : public WorldSystem<RenderSystem> {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem();

  // Light, ambient and fog of this world.
  RenderSettings settings;

  // Renders all cameras now (the Render phase hook calls this).
  void RenderFrame();
  // Renders one camera now (Camera::Render).
  void RenderCamera(Camera& camera);

  // Reads the screen as the player sees it (after this frame's render) and writes it as PNG.
  // False with a warning when there is no device or the file cannot be written.
  bool SaveScreenshot(const std::string& path);
  // Asks for a screenshot of the whole of frame number `frame` (the World's frameCount), or of
  // the next frame when frame < 0: it is read at the end of that frame, after every Render hook
  // (the UI pass included), before the window presents it.
  void RequestScreenshot(std::string path, long long frame = -1);
  // True while a requested screenshot waits for its frame.
  bool screenshotPending() const { return !shotPath_.empty(); }
  // The path and frame of the pending screenshot (for the message when a run ends first).
  const std::string& pendingScreenshotPath() const { return shotPath_; }
  long long pendingScreenshotFrame() const { return shotFrame_; }
  // True when the last requested screenshot came due but could not be written.
  bool screenshotFailed() const { return shotFailed_; }

  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Renderer* r);
  void Remove(Renderer* r);
  const std::vector<Camera*>& cameras() const { return cameras_; }

 private:
  void Collect();
  bool shotFailed_ = false;
  std::vector<Camera*> cameras_;
  std::vector<Renderer*> renderers_;
  std::vector<DrawItem> items_;
  std::string shotPath_;
  long long shotFrame_ = -1;
};

}  // namespace cubby
