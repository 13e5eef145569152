// PlayerBot: the built-in player. While the world's BotSwitch is on it plays whichever character
// carries the player's controller, through a synthetic finger on the play screen's joystick, the
// way a person would: it presses where no button is, drags towards where it wants to go and
// lifts to stand still. It never moves the character or calls the controller itself.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/StickPilot.h"

namespace cubby {
class World;
}  // namespace cubby

namespace cubby::game {

class Hider;
class HiderPlayerController;
class Seeker;
class SeekerPlayerControler;

// As a hider it watches the seeker, judges danger with the seeker's own catch cone and wall ray
// (with a margin for the seeker's walk) and its hearing range, walks along the navigation surface
// to the hide point the seeker is least likely to see, stands still there (a standing hider is
// never heard), runs from the cone when the seeker comes its way, and frees caught team-mates
// when the seeker was last seen far from them. As the seeker it hunts the nearest free hider it
// has seen in its cone or heard, and searches the hide points it has not looked at lately when it
// knows of none.
//
// It is not all-knowing: it acts on what it saw reactionTime ago, rethinks its plan every
// thinkInterval, sees the seeker (as a hider) only within sightRange without a wall between, or
// anywhere within nearRange, and sees hiders (as the seeker) only in its cone within
// seekerSightRange without a wall between, or by hearing them move. So it wins some levels and
// loses some. It draws no random numbers: a run with the bot is as repeatable as one without.
class PlayerBot final : public Component {
 public:
  enum class Activity { Off, Waiting, Hiding, Fleeing, Rescuing, Hunting, Searching };

  float reactionTime = 0.3f;
  float thinkInterval = 0.25f;
  float sightRange = 9.0f;
  float nearRange = 4.0f;
  float seekerSightRange = 7.0f;
  // How much farther than the seeker's catch distance the hider counts its cone as dangerous.
  float dangerMargin = 2.5f;
  // A caught team-mate is freed only when the seeker was last seen at least this far from it.
  float rescueSafeDistance = 6.0f;
  // Seconds a hider the seeker saw or heard stays on its mind.
  float memorySeconds = 8.0f;

  // The world's one bot, made on first call on an object kept across scene loads.
  static PlayerBot& Install(World& world);

  Activity activity() const { return activity_; }
  // Where the bot is heading (valid while walking).
  Vec3 goal() const { return pilot_ ? pilot_->goal() : Vec3{}; }
  bool walking() const { return pilot_ && pilot_->walking(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Sighting {
    double time = 0;
    bool seekerSeen = false;
    Vec3 seekerPosition, seekerForward;
    std::vector<std::pair<int, Vec3>> hiders;  // index in the hider list, where it was
    // Per hider of the list: caught, and where it stands.
    std::vector<std::pair<bool, Vec3>> caught;
  };
  struct Known {
    bool known = false;
    double time = -1e9;
    Vec3 position;
  };

  bool Attach();
  void Reset();
  void Perceive();
  void Recall();
  void ThinkAsHider(Hider& me);
  void ThinkAsSeeker(Seeker& me);
  void Steer(Vec3 position);
  void Stand();
  bool WalkTo(Vec3 from, Vec3 to);
  float PathLength(Vec3 from, Vec3 to, std::vector<Vec3>* corners) const;
  bool WallBetween(Vec3 a, Vec3 b) const;
  bool CrossesDoor(const std::vector<Vec3>& corners) const;
  bool InSeekerCone(Vec3 point, float reach) const;
  float HideScore(Vec3 from, Vec3 point) const;
  Transform* Body() const;

  std::unique_ptr<StickPilot> pilot_;
  Ref<HiderPlayerController> hiderControl_;
  Ref<SeekerPlayerControler> seekerControl_;
  bool on_ = false;
  double clock_ = 0;
  double nextSearch_ = 0;
  double nextThink_ = 0;
  Activity activity_ = Activity::Off;

  std::deque<Sighting> sightings_;
  // What the bot believes, from the sightings reactionTime old.
  Known seeker_;
  Vec3 seekerForward_{0, 0, 1};
  std::vector<Known> hiders_;
  std::vector<double> visited_;    // per hide point, when the seeker bot last passed it
  std::vector<bool> caughtKnown_;  // per hider, the bot knows it is caught
  std::vector<double> caughtAt_;   // per hider, when the catch was seen (long ago if unknown)
  bool firstRecall_ = true;        // catches known from the first look are old news
};

}  // namespace cubby::game
