// StickPilot: walks a character along a way of corners the way a thumb on a floating joystick
// would. A built-in player hands it the way (from the navigation) and calls Steer every frame with
// where its character stands; the pilot presses a synthetic finger where no button is, drags it
// towards the next corner (easing off near the end), lifts it on arrival, and gives the goal up
// for a while when the character stops getting nearer. It never moves the character itself.
#pragma once

#include <memory>
#include <vector>

#include "engine/input/SyntheticPointer.h"
#include "engine/math/Math.h"

namespace cubby {

class World;

class StickPilot {
 public:
  struct Settings {
    // A corner counts as passed this near (the character's body keeps it off the exact point).
    float cornerReach = 0.3f;
    // The longest drag, in joystick values (the stick's value of a full drag).
    float maxDrag = 1.0f;
  };
  enum class Step { Idle, Walking, Arrived, Stuck };

  StickPilot(World& world, Settings settings);

  // The arrival radius of the walk; a caller sets it per goal.
  float arriveRadius = 0.4f;

  // Whether `to` was given up on a moment ago (the character got stuck on the way there).
  bool GivenUp(Vec3 to, double clock) const;
  // Follows corners (the first where the character stands) to `to`. A goal that moves less than
  // half a metre keeps its progress clock, so a way worked out again does not hide being stuck.
  void Follow(std::vector<Vec3> corners, Vec3 to, double clock);
  // Drags the finger along the way from position; lifts it when there is no way, on arrival,
  // and when stuck (the goal is then given up for a while).
  Step Steer(Vec3 position, double clock);
  // Lifts the finger; the way is kept.
  void Stand();
  // Ends the walk (the finger stays as it is until the next Steer or Stand).
  void Stop() { walking_ = false; }
  // Forgets the way and what was given up.
  void Reset();

  bool walking() const { return walking_; }
  Vec3 goal() const { return goal_; }

 private:
  Vec2 Anchor();

  World& world_;
  Settings settings_;
  SyntheticPointer finger_;
  bool walking_ = false;
  Vec3 goal_;
  std::vector<Vec3> corners_;
  size_t corner_ = 0;
  double progressAt_ = 0;
  float progressDistance_ = 0;
  Vec3 badGoal_;
  double badGoalUntil_ = -1;
  bool anchored_ = false;
  Vec2 anchor_;
};

}  // namespace cubby
