// PlayerBot: attaching to the player's character, what it sees and remembers, the hider's and the
// seeker's plans, and the finger that walks the plan along a navigation path.
#include "game/bot/PlayerBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/BotSwitch.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/StickPilot.h"
#include "game/characters/Hider.h"
#include "game/characters/HiderPlayerController.h"
#include "game/characters/PlayerSteering.h"
#include "game/characters/Seeker.h"
#include "game/characters/SeekerPlayerControler.h"
#include "game/level/HidePositionManager.h"

namespace cubby::game {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// A path corner counts as passed this near (the mover's radius keeps it off the exact point).
constexpr float kCornerReach = 0.35f;
// A hide point the seeker bot came this near counts as searched.
constexpr float kSearchedRadius = 1.5f;

float Flat(Vec3 a, Vec3 b) { return Vec2::Distance(a.XZ(), b.XZ()); }

// The flat distance from p to the segment a-b.
float SegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
  Vec2 ab = b.XZ() - a.XZ(), ap = p.XZ() - a.XZ();
  float len2 = Vec2::Dot(ab, ab);
  float t = len2 > 0 ? std::clamp(Vec2::Dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return Vec2::Distance(p.XZ(), a.XZ() + ab * t);
}

}  // namespace

PlayerBot& PlayerBot::Install(World& world) {
  if (PlayerBot* bot = world.FindObjectOfType<PlayerBot>(true)) return *bot;
  GameObject* go = world.CreateGameObject("PlayerBot");
  world.DontDestroyOnLoad(go);
  return *go->AddComponent<PlayerBot>();
}

void PlayerBot::Awake() {
  pilot_ = std::make_unique<StickPilot>(
      world(), StickPilot::Settings{kCornerReach, PlayerSteering::kMaxDrag});
}

void PlayerBot::OnDestroy() { pilot_.reset(); }

Transform* PlayerBot::Body() const {
  if (HiderPlayerController* c = hiderControl_.Get())
    if (Hider* h = c->hider.Get()) return h->transform();
  if (SeekerPlayerControler* c = seekerControl_.Get())
    if (Seeker* s = c->seeker.Get()) return s->transform();
  return nullptr;
}

void PlayerBot::Reset() {
  sightings_.clear();
  seeker_ = {};
  seekerForward_ = {0, 0, 1};
  hiders_.clear();
  visited_.clear();
  caughtKnown_.clear();
  caughtAt_.clear();
  firstRecall_ = true;
  if (pilot_) pilot_->Reset();
  nextThink_ = clock_;
}

bool PlayerBot::Attach() {
  if ((hiderControl_ && hiderControl_->hider) || (seekerControl_ && seekerControl_->seeker))
    return true;
  hiderControl_ = nullptr;
  seekerControl_ = nullptr;
  // Looking costs a walk over the scene, so between levels it happens a few times a second.
  if (clock_ < nextSearch_) return false;
  nextSearch_ = clock_ + 0.2;
  if (auto* c = world().FindObjectOfType<HiderPlayerController>(); c && c->hider)
    hiderControl_ = c;
  else if (auto* s = world().FindObjectOfType<SeekerPlayerControler>(); s && s->seeker)
    seekerControl_ = s;
  else
    return false;
  Reset();
  return true;
}

void PlayerBot::Update() {
  clock_ += time().deltaTime;
  const bool on = world().Service<BotSwitch>().on();
  if (on != on_) {
    on_ = on;
    EventLog::Emit("bot", Json{{"on", on}});
    if (!on) {
      Stand();
      Reset();
      activity_ = Activity::Off;
    }
  }
  if (!on) return;
  if (!Attach()) {
    Stand();
    activity_ = Activity::Waiting;
    return;
  }
  const bool playing = hiderControl_ ? hiderControl_->isPlaying : seekerControl_->isPlaying;
  Transform* body = Body();
  if (!playing || !body) {
    Stand();
    pilot_->Stop();
    activity_ = Activity::Waiting;
    return;
  }
  Perceive();
  Recall();
  if (clock_ >= nextThink_) {
    nextThink_ = clock_ + thinkInterval;
    if (hiderControl_)
      ThinkAsHider(*hiderControl_->hider);
    else
      ThinkAsSeeker(*seekerControl_->seeker);
  }
  Steer(body->position());
}

// ---- seeing and remembering ------------------------------------------------------------------

bool PlayerBot::WallBetween(Vec3 a, Vec3 b) const {
  const Vec3 d = b - a;
  const float length = d.Length();
  if (length <= 1e-4f) return false;
  RaycastHit hit;
  return Physics::Raycast(world(), a, d / length, hit, length, Layers::GetMask("Wall", "Door"));
}

bool PlayerBot::InSeekerCone(Vec3 point, float reach) const {
  // The seeker's catch test as the bot last saw the seeker, with a longer reach: in front by the
  // same cone, nearer than reach, and no wall or door on the ray.
  if (!seeker_.known) return false;
  const Vec3 d = point - seeker_.position;
  const float q = d.SqrLength();
  if (!(q < reach * reach)) return false;
  if (q <= 1e-8f) return true;
  if (!(Vec3::Dot(d.Normalized(), seekerForward_) > Seeker::kCatchCone)) return false;
  return !WallBetween(seeker_.position, point);
}

void PlayerBot::Perceive() {
  Sighting s;
  s.time = clock_;
  if (HiderPlayerController* c = hiderControl_.Get()) {
    Hider& me = *c->hider;
    if (Seeker* seeker = me.seeker.Get()) {
      const Vec3 at = seeker->transform()->position();
      const float d = Flat(at, me.transform()->position());
      // The screen shows the ground round the character from above; farther off, walls hide it.
      if (d < nearRange || (d < sightRange && !WallBetween(me.transform()->position(), at))) {
        s.seekerSeen = true;
        s.seekerPosition = at;
        s.seekerForward = seeker->transform()->forward();
      }
    }
    // Catches show at once (the cage, the caught marks).
    for (size_t i = 0; i < me.hiders.size(); ++i) {
      const Hider* h = me.hiders[i].Get();
      s.caught.emplace_back(h && h->state == Hider::State::Caught,
                            h ? h->transform()->position() : Vec3{});
    }
  } else if (SeekerPlayerControler* sc = seekerControl_.Get()) {
    Seeker& me = *sc->seeker;
    const Vec3 from = me.transform()->position();
    const Vec3 forward = me.transform()->forward();
    for (size_t i = 0; i < me.hiders.size(); ++i) {
      Hider* h = me.hiders[i].Get();
      if (!h || h->state == Hider::State::Caught) continue;
      const Vec3 at = h->transform()->position();
      const Vec3 d = at - from;
      const float dist = d.Length();
      const bool seen = dist < seekerSightRange && dist > 1e-4f &&
                        Vec3::Dot(d / dist, forward) > Seeker::kCatchCone && !WallBetween(from, at);
      if (seen || me.CanHear(*h)) s.hiders.emplace_back(static_cast<int>(i), at);
    }
  }
  sightings_.push_back(std::move(s));
}

void PlayerBot::Recall() {
  while (!sightings_.empty() && sightings_.front().time <= clock_ - reactionTime + 1e-9) {
    const Sighting& s = sightings_.front();
    if (s.seekerSeen) {
      seeker_ = {true, s.time, s.seekerPosition};
      seekerForward_ = s.seekerForward;
    }
    if (caughtKnown_.size() < s.caught.size()) {
      caughtKnown_.resize(s.caught.size(), false);
      caughtAt_.resize(s.caught.size(), -1e9);
    }
    for (size_t i = 0; i < s.caught.size(); ++i) {
      const auto& [caught, at] = s.caught[i];
      if (caught && !caughtKnown_[i] && !firstRecall_) {
        caughtAt_[i] = s.time;
        // The seeker stands where it caught someone, whether or not it is in view.
        if (!s.seekerSeen) seeker_ = {true, s.time, at};
      }
      caughtKnown_[i] = caught;
    }
    firstRecall_ = false;
    for (const auto& [index, at] : s.hiders) {
      if (hiders_.size() <= static_cast<size_t>(index))
        hiders_.resize(static_cast<size_t>(index) + 1);
      hiders_[static_cast<size_t>(index)] = {true, s.time, at};
    }
    sightings_.pop_front();
  }
}

// ---- paths ----------------------------------------------------------------------------------

float PlayerBot::PathLength(Vec3 from, Vec3 to, std::vector<Vec3>* corners) const {
  // Already there: the navigation answers a path of one corner, which is still a way.
  if (Flat(from, to) < 0.05f) {
    if (corners) *corners = {from, to};
    return 0.0f;
  }
  NavPath path;
  if (!NavMesh::WorldOf(world()).CalculatePath(from, to, path) ||
      path.status != NavPathStatus::Complete || path.corners.size() < 2)
    return -1.0f;
  // The navigation surface runs through doors that stand open to the computer's characters,
  // but a door is solid to the player's mover: such a path is no way for the bot.
  if (CrossesDoor(path.corners)) return -1.0f;
  if (corners) *corners = path.corners;
  return path.Length();
}

bool PlayerBot::CrossesDoor(const std::vector<Vec3>& corners) const {
  // Along the body's centre line and both its sides (a little inside the mover's radius).
  float radius = 0.2f;
  if (seekerControl_) radius = 0.3f;
  const LayerMask doors = Layers::GetMask("Door");
  for (size_t i = 1; i < corners.size(); ++i) {
    Vec3 a = corners[i - 1] + Vec3{0, 0.4f, 0}, b = corners[i] + Vec3{0, 0.4f, 0};
    Vec3 d = b - a;
    d.y = 0;
    const float length = d.Length();
    if (length <= 1e-4f) continue;
    d = d / length;
    const Vec3 side{-d.z * radius, 0, d.x * radius};
    for (Vec3 offset : {Vec3{}, side, side * -1.0f})
      if (Physics::Raycast(world(), a + offset, d, length, doors)) return true;
  }
  return false;
}

bool PlayerBot::WalkTo(Vec3 from, Vec3 to) {
  if (pilot_->GivenUp(to, clock_)) return false;
  std::vector<Vec3> corners;
  if (PathLength(from, to, &corners) < 0) return false;
  pilot_->Follow(std::move(corners), to, clock_);
  return true;
}

void PlayerBot::Stand() {
  if (pilot_) pilot_->Stand();
}

void PlayerBot::Steer(Vec3 position) {
  // Held up on the way: the pilot gave the goal up for a while, so think again now.
  if (pilot_->Steer(position, clock_) == StickPilot::Step::Stuck) nextThink_ = clock_;
}

// ---- the hider ------------------------------------------------------------------------------

float PlayerBot::HideScore(Vec3 from, Vec3 point) const {
  std::vector<Vec3> corners;
  const float length = PathLength(from, point, &corners);
  if (length < 0) return -kInf;
  float score = -0.15f * length;
  if (!seeker_.known) return score;
  const Hider* me = hiderControl_ ? hiderControl_->hider.Get() : nullptr;
  const Seeker* seeker = me ? me->seeker.Get() : nullptr;
  const float catchDistance = seeker ? seeker->catchDistance : 2.0f;
  const float hearDistance = seeker ? seeker->hearDistance : 5.0f;
  const float d = Flat(seeker_.position, point);
  score += std::min(d, 12.0f);
  if (!WallBetween(seeker_.position, point)) score -= 3.0f;
  if (InSeekerCone(point, sightRange)) score -= 4.0f;
  if (d < hearDistance + 1.0f) score -= 4.0f;
  float nearest = kInf;
  for (size_t i = 1; i < corners.size(); ++i)
    nearest = std::min(nearest, SegmentDistance(seeker_.position, corners[i - 1], corners[i]));
  if (nearest < catchDistance + 1.0f) score -= 10.0f;
  return score;
}

void PlayerBot::ThinkAsHider(Hider& me) {
  if (me.state == Hider::State::Caught) {
    pilot_->Stop();
    activity_ = Activity::Waiting;
    return;
  }
  const Vec3 pos = me.transform()->position();
  const Seeker* seeker = me.seeker.Get();
  const float catchDistance = seeker ? seeker->catchDistance : 2.0f;
  const float hearDistance = seeker ? seeker->hearDistance : 5.0f;
  // Only a seeker seen lately is a danger where it was seen; an older sighting only guides the
  // choice of spots. One seen long ago says nothing.
  if (seeker_.known && clock_ - seeker_.time > memorySeconds) seeker_.known = false;
  const bool recent = seeker_.known && clock_ - seeker_.time < 2.0;
  const bool danger = recent && (InSeekerCone(pos, catchDistance + dangerMargin) ||
                                 Flat(seeker_.position, pos) < catchDistance + 0.6f);
  const HidePositionManager* spots = world().FindObjectOfType<HidePositionManager>();
  auto bestSpot = [&](float minMove, float& bestScore) {
    Vec3 best = pos;
    bestScore = -kInf;
    if (!spots) return best;
    for (Vec3 p : spots->positions) {
      if (Flat(p, pos) < minMove) continue;
      if (pilot_->GivenUp(p, clock_)) continue;
      const float s = HideScore(pos, p);
      if (s > bestScore) {
        bestScore = s;
        best = p;
      }
    }
    return best;
  };

  if (danger) {
    // Keep running to the chosen spot while it stays out of the cone; else choose again.
    if (activity_ == Activity::Fleeing && pilot_->walking() &&
        !InSeekerCone(pilot_->goal(), sightRange)) {
      WalkTo(pos, pilot_->goal());
      return;
    }
    float score;
    const Vec3 to = bestSpot(1.5f, score);
    activity_ = Activity::Fleeing;
    if (score > -kInf) {
      pilot_->arriveRadius = 0.4f;
      WalkTo(pos, to);
      return;
    }
    // Nowhere to go: straight away from the seeker.
    Vec3 away = pos - seeker_.position;
    away.y = 0;
    if (away.Length() > 1e-3f) {
      NavHit hit;
      if (NavMesh::WorldOf(world()).SamplePosition(pos + away.Normalized() * 3.0f, 2.0f, &hit)) {
        pilot_->arriveRadius = 0.4f;
        WalkTo(pos, hit.position);
      }
    }
    return;
  }

  // A caught team-mate the seeker is far from: go and touch it.
  const Hider* mate = nullptr;
  float mateDistance = kInf;
  for (size_t i = 0; i < me.hiders.size(); ++i) {
    const Hider* h = me.hiders[i].Get();
    // Only a catch it has taken in counts (it reacts to a cage as to anything else).
    const bool known = i < caughtKnown_.size() && caughtKnown_[i];
    if (!h || h == &me || !known || h->state != Hider::State::Caught || !h->canBeRescued) continue;
    const Vec3 at = h->transform()->position();
    if (pilot_->GivenUp(at, clock_)) continue;
    if (seeker_.known && (Flat(seeker_.position, at) < rescueSafeDistance ||
                          InSeekerCone(at, catchDistance + dangerMargin + 2.0f)))
      continue;
    // Where the seeker has not been seen since, it may still be about the catch.
    const double caughtAt = i < caughtAt_.size() ? caughtAt_[i] : -1e9;
    if (!seeker_.known && clock_ - caughtAt < memorySeconds) continue;
    const float d = Flat(at, pos);
    if (d < mateDistance) {
      mateDistance = d;
      mate = h;
    }
  }
  if (mate) {
    activity_ = Activity::Rescuing;
    // Right onto it: the rescue needs the two closer than its rescue distance.
    pilot_->arriveRadius = 0.05f;
    if (WalkTo(pos, mate->transform()->position())) return;
  }

  // Keep still while the seeker is within earshot, unless it faces this way: a standing hider is
  // never heard, but one in the seeker's view is found by its walk. Before the seeker starts (the
  // countdown) it hears nothing, so that is the time to get away.
  if (seeker && seeker->IsPlaying() && seeker_.known && clock_ - seeker_.time < 2.0 &&
      Flat(seeker_.position, pos) < hearDistance + 0.5f && !InSeekerCone(pos, sightRange)) {
    pilot_->Stop();
    activity_ = Activity::Hiding;
    return;
  }
  float best;
  const Vec3 to = bestSpot(0.0f, best);
  if (best == -kInf) {
    pilot_->Stop();
    activity_ = Activity::Hiding;
    return;
  }
  // Move on only for a clearly better spot than where it stands or is going.
  const Vec3 current = pilot_->walking() && activity_ == Activity::Hiding ? pilot_->goal() : pos;
  const float here = Flat(current, to) < 0.5f ? best : HideScore(pos, current);
  activity_ = Activity::Hiding;
  if (Flat(current, to) < 0.5f || best > here + 2.0f) {
    pilot_->arriveRadius = 0.4f;
    if (Flat(to, pos) > pilot_->arriveRadius) WalkTo(pos, to);
    return;
  }
  if (pilot_->walking()) WalkTo(pos, pilot_->goal());
}

// ---- the seeker -----------------------------------------------------------------------------

void PlayerBot::ThinkAsSeeker(Seeker& me) {
  const Vec3 pos = me.transform()->position();
  const Activity before = activity_;
  activity_ = Activity::Searching;
  // The nearest free hider it knows of.
  int target = -1;
  float nearest = kInf;
  for (size_t i = 0; i < hiders_.size(); ++i) {
    Known& k = hiders_[i];
    if (!k.known) continue;
    const Hider* h = i < me.hiders.size() ? me.hiders[i].Get() : nullptr;
    // A caught hider shows in its cage; one not met where it was last seen is lost.
    if (!h || h->state == Hider::State::Caught || clock_ - k.time > memorySeconds ||
        (Flat(k.position, pos) < 0.5f && clock_ - k.time > reactionTime + thinkInterval)) {
      k.known = false;
      continue;
    }
    const float d = Flat(k.position, pos);
    if (d < nearest) {
      nearest = d;
      target = static_cast<int>(i);
    }
  }
  if (target >= 0) {
    activity_ = Activity::Hunting;
    pilot_->arriveRadius = 0.3f;
    if (WalkTo(pos, hiders_[static_cast<size_t>(target)].position)) return;
    hiders_[static_cast<size_t>(target)].known = false;
  }
  // Search: the hide point not looked at for longest, nearer ones first among equals.
  const HidePositionManager* spots = world().FindObjectOfType<HidePositionManager>();
  if (!spots || spots->positions.empty()) {
    pilot_->Stop();
    return;
  }
  const std::vector<Vec3>& points = spots->positions;
  if (visited_.size() != points.size()) visited_.assign(points.size(), -1e9);
  for (size_t i = 0; i < points.size(); ++i)
    if (Flat(points[i], pos) < kSearchedRadius) visited_[i] = clock_;
  if (pilot_->walking() && before == Activity::Searching &&
      Flat(pilot_->goal(), pos) >= kSearchedRadius) {
    bool stillUnsearched = false;
    for (size_t i = 0; i < points.size(); ++i)
      if (Flat(points[i], pilot_->goal()) < 0.1f && clock_ - visited_[i] > 1.0)
        stillUnsearched = true;
    if (stillUnsearched && WalkTo(pos, pilot_->goal())) return;
  }
  float bestScore = -kInf;
  Vec3 best = pos;
  for (size_t i = 0; i < points.size(); ++i) {
    if (pilot_->GivenUp(points[i], clock_)) continue;
    const float length = PathLength(pos, points[i], nullptr);
    if (length < 0) continue;
    const float score = static_cast<float>(std::min(clock_ - visited_[i], 40.0)) - 0.8f * length;
    if (score > bestScore) {
      bestScore = score;
      best = points[i];
    }
  }
  pilot_->arriveRadius = 0.8f;
  if (bestScore == -kInf || !WalkTo(pos, best)) pilot_->Stop();
}

}  // namespace cubby::game
