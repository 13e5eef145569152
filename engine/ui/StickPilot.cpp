#include "engine/ui/StickPilot.h"

#include <algorithm>
#include <limits>

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"

namespace cubby {

namespace {

// Walking that gets no nearer by kProgressStep in kStuckSeconds gives the goal up for a while.
constexpr float kProgressStep = 0.25f;
constexpr double kStuckSeconds = 1.5;
constexpr double kGiveUpSeconds = 3.0;

float Flat(Vec3 a, Vec3 b) { return Vec2::Distance(a.XZ(), b.XZ()); }

}  // namespace

StickPilot::StickPilot(World& world, Settings settings)
    : world_(world), settings_(settings), finger_(world) {}

bool StickPilot::GivenUp(Vec3 to, double clock) const {
  return badGoalUntil_ > clock && Flat(to, badGoal_) < 0.5f;
}

void StickPilot::Follow(std::vector<Vec3> corners, Vec3 to, double clock) {
  const bool newGoal = !walking_ || Flat(to, goal_) > 0.5f;
  corners_ = std::move(corners);
  corner_ = 1;
  goal_ = to;
  walking_ = true;
  if (newGoal) {
    progressAt_ = clock;
    progressDistance_ = std::numeric_limits<float>::infinity();
  }
}

void StickPilot::Stand() { finger_.Lift(); }

void StickPilot::Reset() {
  walking_ = false;
  corners_.clear();
  badGoalUntil_ = -1;
}

Vec2 StickPilot::Anchor() {
  if (anchored_) return anchor_;
  Vec2 screen = Canvas::ScreenSize();
  if (screen.x <= 0 || screen.y <= 0) screen = {1080, 1920};
  // The lower middle first, where a thumb rests; then other open places.
  static constexpr Vec2 kPlaces[] = {{0.5f, 0.3f}, {0.5f, 0.45f}, {0.3f, 0.3f},  {0.7f, 0.3f},
                                     {0.5f, 0.6f}, {0.3f, 0.55f}, {0.7f, 0.55f}, {0.5f, 0.15f}};
  const EventSystem* events = world_.FindService<EventSystem>();
  anchor_ = {screen.x * kPlaces[0].x, screen.y * kPlaces[0].y};
  for (Vec2 place : kPlaces) {
    const Vec2 p{screen.x * place.x, screen.y * place.y};
    if (!events || events->Raycast(p) == nullptr) {
      anchor_ = p;
      break;
    }
  }
  anchored_ = true;
  return anchor_;
}

StickPilot::Step StickPilot::Steer(Vec3 position, double clock) {
  if (!walking_ || corners_.size() < 2) {
    walking_ = false;
    Stand();
    return Step::Idle;
  }
  while (corner_ + 1 < corners_.size() && Flat(position, corners_[corner_]) < settings_.cornerReach)
    ++corner_;
  const Vec3 target = corners_[corner_];
  float remaining = Flat(position, target);
  for (size_t i = corner_ + 1; i < corners_.size(); ++i)
    remaining += Flat(corners_[i - 1], corners_[i]);
  if (remaining < arriveRadius) {
    walking_ = false;
    Stand();
    return Step::Arrived;
  }
  if (remaining < progressDistance_ - kProgressStep) {
    progressDistance_ = remaining;
    progressAt_ = clock;
  } else if (clock - progressAt_ > kStuckSeconds) {
    // Held up (a wall end the body catches on, a door, someone in the way): try something else
    // for a while.
    badGoal_ = goal_;
    badGoalUntil_ = clock + kGiveUpSeconds;
    walking_ = false;
    Stand();
    return Step::Stuck;
  }
  Vec2 dir = target.XZ() - position.XZ();
  if (dir.Length() <= 1e-4f) return Step::Walking;
  dir = dir.Normalized();
  // A full drag on the way, easing off near the end so the character stops on the spot.
  const float drag = std::clamp(remaining * 1.5f, 0.5f, settings_.maxDrag);
  if (!finger_.isDown()) anchored_ = false;
  const Vec2 anchor = Anchor();
  if (!finger_.isDown()) finger_.Hold(anchor);
  // Screen up is +z and right is +x: the play cameras look along +z.
  finger_.Hold(anchor + dir * (drag / Joystick::kValueScale));
  return Step::Walking;
}

}  // namespace cubby
