// The frame around every example: an offscreen window with a GL ES context and a Session (the
// engine's session driver) on it, with a temporary data folder, silent settings and a fixed
// step, so input goes through the same queue as a finger's and the run ends with a screenshot
// of its last frame.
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

#include "engine/math/Math.h"
#include "engine/platform/Window.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/scene/World.h"
#include "engine/session/Session.h"

namespace cubby::examples {

class Example {
 public:
  // Seconds every frame advances.
  static constexpr float kFrameTime = 1.0f / 30.0f;

  // Opens a width x height offscreen window (any display is left alone), the graphics device
  // and the session. A failure is reported by Finish, so an example stays a straight line.
  Example(int argc, char** argv, int width = 360, int height = 640);
  ~Example();

  World& world() { return session_->world(); }
  Session& session() { return *session_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // A camera object named "Camera" at position looking at target, clearing to background.
  GameObject* AddCamera(Vec3 position, Vec3 target, Color background);
  // An object named name with a lit box of size at position (its mesh centred on the object).
  GameObject* AddBox(std::string name, Vec3 position, Vec3 size, Color color);

  // Runs n frames of kFrameTime each through the session.
  void RunFrames(int n);

  // Ends the run and writes the screenshot of the last frame; 0 when all went well, 1 otherwise.
  int Finish();

 private:
  std::string error_;
  std::string dataDir_;
  int width_, height_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<GraphicsDevice> device_;
  std::unique_ptr<Session> session_;
};

}  // namespace cubby::examples
