// The frame around every example: an offscreen window with a GL ES context, a World with a
// temporary data folder and silent settings, a fixed-step frame loop that feeds injected input
// the way the program does, and a screenshot of the last frame.
//
//   int main(int argc, char** argv) {
//     cubby::examples::Example ex(argc, argv);   // argv[1]: where the PNG goes
//     cubby::World& world = ex.world();
//     ...build a small scene...
//     ex.RunFrames(30);
//     return ex.Finish();                          // 0 when the screenshot was written
//   }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/platform/Window.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/scene/World.h"

namespace cubby::examples {

class Example {
 public:
  // Opens a width x height offscreen window (any display is left alone) and the graphics
  // device. A failure is reported by Finish, so an example stays a straight line of code.
  Example(int argc, char** argv, int width = 360, int height = 640);
  ~Example();

  World& world() { return *world_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // A camera object named "Camera" at position looking at target, clearing to background.
  GameObject* AddCamera(Vec3 position, Vec3 target, Color background);

  // An object named name with a lit box of size at position (its mesh centred on the object).
  GameObject* AddBox(std::string name, Vec3 position, Vec3 size, Color color);

  // Queues a pointer event for the next frame (screen pixels, origin bottom-left).
  void Touch(WindowEvent::Type type, Vec2 position);
  // Runs n frames of dt seconds each: input, World::Tick (which renders), swap.
  void RunFrames(int n, float dt = 1.0f / 30.0f);

  // Writes the screenshot of the last frame drawn; 0 when it was written, 1 otherwise.
  int Finish();

 private:
  std::string shotPath_;
  std::string dataDir_;
  std::string error_;
  int width_, height_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<GraphicsDevice> device_;
  std::unique_ptr<World> world_;
  std::vector<WindowEvent> pending_, frameEvents_;
};

}  // namespace cubby::examples
