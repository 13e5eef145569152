// VariantBot: the variant's built-in player. While the world's BotSwitch is on it plays the
// player's unit of the current play (the hider Units[1] in a hide play, the seeker Units[0] in a
// seek play) through a synthetic finger on the play screen's joystick, the way a person would:
// it presses where no button is, drags towards where it wants to go and lifts to stand still. It
// never moves the unit, never calls its controller and never presses a menu or end-screen button.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/StickPilot.h"

namespace cubby {}  // namespace cubby

namespace cubby::variant {

class FanRadarView;
class GameStartBehaviour;
class LevelView;
class UnitView;

// As a hider it watches the seeker and the cone and disc drawn round it on the floor, walks
// along the navigation surface to the spot the seeker is least likely to see (far off, behind a
// wall, out of its shapes and away from where it faces), stands still there (a standing hider
// makes no noise), runs when the seeker's shapes come its way, and picks coins and frees caged
// team-mates only while the seeker is far from them. As the seeker it hunts the hiders it sees in
// its own cone or disc or whose footsteps puff up on screen, and otherwise searches the places it
// has not looked at for longest; its own view shapes do the catching.
//
// It is not all-knowing: it sees the seeker only while the seeker is on screen, acts on what it
// saw reactionTime ago and rethinks its plan every thinkInterval, so it wins some levels and
// loses some. It draws no random numbers and reads the world in a fixed order: a seeded
// fixed-step run with it is as repeatable as one without.
class VariantBot final : public Component {
 public:
  enum class Activity {
    Off,
    Waiting,
    Hiding,
    Fleeing,
    Rescuing,
    Collecting,
    Exploring,
    Hunting,
    Searching
  };

  float reactionTime = 0.3f;
  float thinkInterval = 0.25f;
  // How near the edge of the seeker's drawn shapes a hider still counts as in them.
  float dangerMargin = 2.0f;
  // How far in front of the seeker (facing it, no wall between) a hider feels found.
  float facingRange = 7.0f;
  // A coin or a caged team-mate is gone for only when the seeker was last seen this far from it,
  // or, off screen, the marker points well away from it.
  float safeDistance = 7.0f;
  // How far a hider goes for a coin; after standing still for boredSeconds, for any.
  float coinRange = 8.0f;
  float boredSeconds = 8.0f;
  // How far from the seeker a footstep puff or coin sparks on screen catch its eye.
  float noticeRange = 8.0f;
  // Seconds a sighting stays on the bot's mind.
  float memorySeconds = 6.0f;

  // The world's one bot, made on first call on an object kept across scene loads.
  static VariantBot& Install(World& world);

  Activity activity() const { return activity_; }
  bool walking() const { return pilot_ && pilot_->walking(); }
  Vec3 goal() const { return pilot_ ? pilot_->goal() : Vec3{}; }

  // How far the flat point p lies from a fan (p[0] the apex or centre, the rim after it, as
  // the view shapes draw it; closed joins the last rim point back to the first): 0 inside.
  static float FanDistance(Vec2 p, const std::vector<Vec2>& fan, bool closed);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Seen {
    double time = -1e9;
    bool seen = false;
    Vec2 position, forward{0, 1};
    bool released = false;  // its view shapes are drawn: it is out hunting
    bool guessed = false;   // not seen: put past the screen's edge where the marker points
    std::vector<Vec2> cone, disc;
  };
  struct Sighting {
    double time = 0;
    Seen seeker;  // as a hider
    // Off screen, the marker at the screen's edge shows which way the seeker is.
    bool bearingShown = false;
    Vec2 bearing, guess;
    std::vector<std::pair<int, Vec2>> targets;  // as the seeker: unit index, where it showed
    std::vector<std::pair<int, Vec2>> cages;    // caught team-mates on screen
    std::vector<std::pair<int, Vec2>> coins;    // coins on screen
  };
  struct Known {
    bool known = false;
    double time = -1e9;
    Vec2 position;
  };

  bool Attach();
  void Reset();
  bool OnScreen(Vec3 world) const;
  void Perceive(UnitView& me);
  void Recall();
  void ThinkAsHider(UnitView& me);
  void ThinkAsSeeker(UnitView& me);
  float Threat(Vec2 q) const;
  bool Danger(Vec2 at) const;
  float SpotScore(Vec2 q) const;
  float PathScore(Vec2 from, Vec2 to, float* length) const;
  bool SafeToFetch(Vec2 from, Vec2 to) const;
  void Steer(Vec3 position);
  void Stand();
  bool WalkTo(Vec3 from, Vec3 to);
  float PathLength(Vec3 from, Vec3 to, std::vector<Vec3>* corners) const;
  bool WallBetween(Vec2 a, Vec2 b) const;
  void BuildSpots();
  std::vector<Vec2> FanOf(const FanRadarView* fan) const;

  std::unique_ptr<StickPilot> pilot_;
  Ref<GameStartBehaviour> boot_;
  LevelView* level_ = nullptr;  // the level the plan was made for
  bool seekPlay_ = false;
  bool released_ = false;  // the countdown is over: the seeker is out
  bool on_ = false;
  double clock_ = 0;
  double nextSearch_ = 0;
  double nextThink_ = 0;
  Activity activity_ = Activity::Off;

  std::deque<Sighting> sightings_;
  Seen seeker_;           // as a hider: the seeker as last seen reactionTime ago
  Seen lastSeeker_;       // the seeker at the previous look that changed what the bot knew
  bool closing_ = false;  // it came nearer since
  bool bearingKnown_ = false;
  Vec2 bearing_;                        // which way the off-screen marker pointed
  double stillSince_ = 0;               // when the hider last stopped walking
  std::vector<Known> targets_;          // as the seeker: per unit, where a hider last showed
  std::vector<Known> cages_;            // per unit, a caught team-mate seen
  std::vector<Known> coins_;            // per coin, one seen (cleared when it is gone)
  std::vector<int> previousAnimation_;  // per unit, to see a footstep puff start
  std::vector<bool> coinsLeft_;         // per coin, still on the floor last frame

  std::vector<Vec2> spots_;        // walkable points over the level, a metre apart
  std::vector<Vec2> searchSpots_;  // every other one, for the seeker's search
  std::vector<double> looked_;     // per search spot, when the seeker bot last looked at it
  std::vector<double> shown_;      // per spot, when the hider bot last had it on screen
};

}  // namespace cubby::variant
