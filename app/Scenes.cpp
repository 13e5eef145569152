// Scene wiring: each scene's objects and their settings.
#include "app/Scenes.h"

#include "app/CaptureScene.h"
#include "app/ConeScenes.h"
#include "app/MainScene.h"
#include "app/PainterScene.h"
#include "app/ShowcaseScene.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "variant/VariantScenes.h"

namespace cubby::app {

namespace {

// Reports the frame loop's pace once a second of game time, so a run shows it is alive.
class FrameHeartbeat : public Component {
 public:
  // Counts frames and sums unscaled time, so changing the time scale does not alter how often it
  // reports.
  void Update() override {
    ++frames_;
    elapsed_ += time().unscaledDeltaTime;
    // The rate divides by the time really elapsed, not by one second: with 0.3 s frames the fourth
    // reaches 1.2 s and reports 4 / 1.2, about 3.3. The excess is dropped, so each window starts
    // from zero.
    if (elapsed_ >= 1.0f) {
      EventLog::Emit("heartbeat",
                     Json{{"frames", frames_}, {"fps", static_cast<double>(frames_) / elapsed_}});
      frames_ = 0;
      elapsed_ = 0;
    }
  }

 private:
  int frames_ = 0;
  float elapsed_ = 0;
};

}  // namespace

void RegisterScenes(World& world, const AppOptions& options) {
  // The variant registers its own scenes, and none of those below are added.
  if (options.game == "variant") {
    variant::RegisterVariantScenes(world);
    return;
  }
  // Stays empty when no level was given, so the main scene keeps the record's level. The builders
  // capture values, not the options, and so do not depend on how long those live.
  std::optional<int> startLevel = options.level;
  world.RegisterScene(
      {kMainScene, "main", [startLevel](World& w) { BuildMainScene(w, startLevel); }});
  // The showcase has no record to fall back on, so it starts at level 1 by default.
  int level = options.level.value_or(1);
  world.RegisterScene({kShowcaseScene, "showcase", [level](World& w) {
                         w.CreateGameObject("Heartbeat")->AddComponent<FrameHeartbeat>();
                         BuildShowcase(w, level);
                       }});
  world.RegisterScene({kPainterScene, "painter", [](World& w) { BuildPainterScene(w); }});
  world.RegisterScene({kCaptureScene, "capture", [](World& w) { BuildCaptureScene(w); }});
  world.RegisterScene({kRadarFanScene, "radar-fan", [](World& w) {
                         w.CreateGameObject("Heartbeat")->AddComponent<FrameHeartbeat>();
                         BuildRadarFanScene(w);
                       }});
  world.RegisterScene({kDepthTestScene, "depth-test", [](World& w) {
                         w.CreateGameObject("Heartbeat")->AddComponent<FrameHeartbeat>();
                         BuildDepthTestScene(w);
                       }});
}

}  // namespace cubby::app
