// VariantBot: finding the play and the player's unit, what it sees and remembers, the hider's and
// the seeker's plans, and the finger that walks the plan along a navigation path.
#include "variant/VariantBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Context.h"
#include "engine/input/BotSwitch.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/StickPilot.h"
#include "variant/CoinView.h"
#include "variant/GameHud.h"
#include "variant/GameStartBehaviour.h"
#include "variant/GameStates.h"
#include "variant/GameView.h"
#include "variant/LevelView.h"
#include "variant/PlayStates.h"
#include "variant/RadarView.h"
#include "variant/UnitView.h"

namespace cubby::variant {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// A path corner counts as passed this near.
constexpr float kCornerReach = 0.3f;
// The walking unit's fastest stick: past 1 the step no longer grows (the speed is capped).
constexpr float kFullDrag = 1.2f;
// Only the best spots by the quick score get a path worked out.
constexpr size_t kPathCandidates = 10;
// An unseen seeker is taken to be this far off where the marker points (past the screen's edge).
constexpr float kOffScreenGuess = 8.0f;
// A search spot this near the seeker bot, or inside its shapes, counts as looked at.
constexpr float kLookedRadius = 1.5f;

Vec2 Flat(Vec3 v) { return v.XZ(); }
Vec3 Ground(Vec2 p) { return {p.x, 0, p.y}; }

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a, ap = p - a;
  const float len2 = Vec2::Dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(Vec2::Dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return Vec2::Distance(p, a + ab * t);
}

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  const float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

}  // namespace

VariantBot& VariantBot::Install(World& world) {
  if (VariantBot* bot = world.FindObjectOfType<VariantBot>(true)) return *bot;
  GameObject* go = world.CreateGameObject("VariantBot");
  world.DontDestroyOnLoad(go);
  return *go->AddComponent<VariantBot>();
}

void VariantBot::Awake() {
  pilot_ = std::make_unique<StickPilot>(world(), StickPilot::Settings{kCornerReach, kFullDrag});
}

void VariantBot::OnDestroy() { pilot_.reset(); }

float VariantBot::FanDistance(Vec2 p, const std::vector<Vec2>& fan, bool closed) {
  if (fan.size() < 3) return kInf;
  const size_t n = fan.size();
  float nearest = kInf;
  auto triangle = [&](Vec2 a, Vec2 b, Vec2 c) {
    if (InTriangle(p, a, b, c)) {
      nearest = 0;
      return;
    }
    nearest = std::min(
        {nearest, SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a)});
  };
  for (size_t i = 1; i + 1 < n; ++i) triangle(fan[0], fan[i], fan[i + 1]);
  if (closed) triangle(fan[0], fan[n - 1], fan[1]);
  return nearest;
}

// ---- finding the play -------------------------------------------------------------------------

void VariantBot::Reset() {
  sightings_.clear();
  seeker_ = {};
  lastSeeker_ = {};
  closing_ = false;
  bearingKnown_ = false;
  stillSince_ = clock_;
  targets_.clear();
  cages_.clear();
  coins_.clear();
  previousAnimation_.clear();
  coinsLeft_.clear();
  looked_.assign(searchSpots_.size(), -1e9);
  shown_.assign(spots_.size(), -1e9);
  if (pilot_) pilot_->Reset();
  nextThink_ = clock_;
}

bool VariantBot::Attach() {
  if (!boot_) {
    // Looking costs a walk over the scene, so until the game has booted it happens a few times
    // a second.
    if (clock_ < nextSearch_) return false;
    nextSearch_ = clock_ + 0.2;
    boot_ = world().FindObjectOfType<GameStartBehaviour>();
    if (!boot_) return false;
  }
  core::Context* context = boot_->Context();
  if (!context || !context->Has(core::KeyOf<GameStateManager>()) ||
      !context->Has(core::KeyOf<LevelView>()) || !context->Has(core::KeyOf<GameView>()))
    return false;
  GameState* state = context->Get<GameStateManager>()->Current();
  const bool hide = dynamic_cast<GamePlayHideState*>(state) != nullptr;
  const bool seek = dynamic_cast<GamePlaySeekState*>(state) != nullptr;
  if (!hide && !seek) {
    level_ = nullptr;
    return false;
  }
  LevelView* level = context->Get<LevelView>();
  if (level->Units.size() < 2) return false;
  // A new play: what the bot knew of the last one says nothing about this one.
  if (level != level_ || seek != seekPlay_ || activity_ == Activity::Waiting ||
      activity_ == Activity::Off) {
    if (level != level_) {
      level_ = level;
      BuildSpots();
    }
    seekPlay_ = seek;
    Reset();
  }
  return true;
}

void VariantBot::BuildSpots() {
  spots_.clear();
  searchSpots_.clear();
  const NavMeshWorld& nav = NavMesh::WorldOf(world());
  Vec3 lo, hi;
  if (!nav.VertexBounds(&lo, &hi)) return;
  int row = 0;
  for (float z = std::floor(lo.z) + 0.5f; z <= hi.z; z += 1.0f, ++row) {
    int column = 0;
    for (float x = std::floor(lo.x) + 0.5f; x <= hi.x; x += 1.0f, ++column) {
      NavHit hit;
      if (!nav.SamplePosition({x, 0, z}, 0.3f, &hit)) continue;
      spots_.push_back(Flat(hit.position));
      if (row % 2 == 0 && column % 2 == 0) searchSpots_.push_back(Flat(hit.position));
    }
  }
}

void VariantBot::Update() {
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
  // The stick shows only while the player's unit is in play: in a seek play from the seeker's
  // release, and never on the end screen.
  GameView* view = boot_->Context()->Get<GameView>();
  GameHud* hud = view->gameHud;
  UnitView* me = level_->Units[seekPlay_ ? 0 : 1];
  if (!hud || !hud->gameObject()->activeInHierarchy() || !hud->Joystick ||
      !hud->Joystick->gameObject()->activeInHierarchy() || !me || me->IsDied()) {
    Stand();
    pilot_->Stop();
    activity_ = Activity::Waiting;
    return;
  }
  if (activity_ == Activity::Waiting || activity_ == Activity::Off)
    activity_ = seekPlay_ ? Activity::Searching : Activity::Hiding;
  // The countdown on screen says when the seeker is let out.
  released_ = hud->TimeToHide() <= 0;
  Perceive(*me);
  Recall();
  if (clock_ >= nextThink_) {
    nextThink_ = clock_ + thinkInterval;
    if (seekPlay_)
      ThinkAsSeeker(*me);
    else
      ThinkAsHider(*me);
  }
  Steer(me->transform()->position());
}

// ---- seeing and remembering ---------------------------------------------------------------

bool VariantBot::OnScreen(Vec3 at) const {
  const Camera* camera = Camera::main(world());
  const Vec2 screen = Canvas::ScreenSize();
  if (!camera || screen.x <= 0 || screen.y <= 0) return false;
  const Vec3 s = camera->WorldToScreenPoint(at);
  return s.z > 0 && s.x >= 0 && s.x <= screen.x && s.y >= 0 && s.y <= screen.y;
}

std::vector<Vec2> VariantBot::FanOf(const FanRadarView* fan) const {
  std::vector<Vec2> out;
  if (!fan || !fan->gameObject()->activeInHierarchy()) return out;
  const Transform* t = fan->transform();
  for (Vec3 v : fan->clippedVertices()) out.push_back(Flat(t->TransformPoint(v)));
  return out;
}

bool VariantBot::WallBetween(Vec2 a, Vec2 b) const {
  const Vec3 from{a.x, FanRadarView::kSightHeight, a.y}, to{b.x, FanRadarView::kSightHeight, b.y};
  return Physics::Linecast(world(), from, to,
                           Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::Door),
                           TriggerQuery::Ignore);
}

void VariantBot::Perceive(UnitView& me) {
  Sighting s;
  s.time = clock_;
  const std::vector<UnitView*>& units = level_->Units;
  if (!seekPlay_) {
    UnitView* seeker = units[0];
    // The screen shows the seeker, and round it the cone and disc it sees with once it is out.
    if (seeker && OnScreen(seeker->transform()->position())) {
      s.seeker.time = clock_;
      s.seeker.seen = true;
      s.seeker.position = seeker->Position();
      Vec3 f = seeker->transform()->forward();
      s.seeker.forward = Vec2{f.x, f.z}.Length() > 1e-4f ? Vec2{f.x, f.z}.Normalized() : Vec2{0, 1};
      s.seeker.cone = FanOf(seeker->_radar);
      s.seeker.disc = FanOf(seeker->_circleRadar);
      s.seeker.released = !s.seeker.cone.empty() || !s.seeker.disc.empty();
    } else if (seeker) {
      const Vec2 d = seeker->Position() - me.Position();
      if (d.Length() > 1e-3f) {
        s.bearingShown = true;
        s.bearing = d.Normalized();
        s.guess = me.Position() + s.bearing * kOffScreenGuess;
      }
    }
    // Cages show over caught team-mates; coins lie about until taken.
    for (size_t i = 2; i < units.size(); ++i)
      if (units[i] && units[i]->IsDied() && OnScreen(units[i]->transform()->position()))
        s.cages.emplace_back(static_cast<int>(i), units[i]->Position());
    for (size_t i = 0; i < level_->Coins.size(); ++i) {
      const CoinView* coin = level_->Coins[i];
      if (coin && OnScreen(coin->transform()->position()))
        s.coins.emplace_back(coin->enabled() ? static_cast<int>(i) : -1 - static_cast<int>(i),
                             Flat(coin->transform()->position()));
    }
  } else {
    // The hiders are not drawn in a seek play, not even in the seeker's own shapes (those catch
    // them): what shows is the puff of a hider's first step and the sparks of a coin a hider
    // takes, noticed on screen and near enough to catch the eye.
    const std::vector<Vec2> cone = FanOf(me._radar);
    const std::vector<Vec2> disc = FanOf(me._circleRadar);
    const Vec2 pos = me.Position();
    auto noticed = [&](Vec3 at) {
      return Vec2::Distance(Flat(at), pos) < noticeRange && OnScreen(at);
    };
    previousAnimation_.resize(units.size(), static_cast<int>(AnimationType::Idle));
    for (size_t i = 1; i < units.size(); ++i) {
      UnitView* h = units[i];
      if (!h) continue;
      const int now = static_cast<int>(h->animationType());
      const bool stepped = now == static_cast<int>(AnimationType::Walk) &&
                           previousAnimation_[i] != static_cast<int>(AnimationType::Walk);
      previousAnimation_[i] = now;
      if (!h->IsDied() && stepped && noticed(h->transform()->position()))
        s.targets.emplace_back(static_cast<int>(i), h->Position());
    }
    coinsLeft_.resize(level_->Coins.size(), true);
    for (size_t i = 0; i < level_->Coins.size(); ++i) {
      const CoinView* coin = level_->Coins[i];
      const bool left = coin && coin->enabled();
      if (coinsLeft_[i] && !left && coin) {
        // Taken just now: by a hider, unless the seeker itself stands on it.
        const Vec3 at = coin->transform()->position();
        if (Vec2::Distance(Flat(at), pos) > 1.5f && noticed(at))
          s.targets.emplace_back(-1, Flat(at));
      }
      coinsLeft_[i] = left;
    }
    // What the seeker's shapes cover, it has looked at.
    if (looked_.size() != searchSpots_.size()) looked_.assign(searchSpots_.size(), -1e9);
    for (size_t i = 0; i < searchSpots_.size(); ++i) {
      const Vec2 p = searchSpots_[i];
      if (Vec2::Distance(p, pos) < kLookedRadius || FanDistance(p, cone, false) <= 0 ||
          FanDistance(p, disc, true) <= 0)
        looked_[i] = clock_;
    }
  }
  sightings_.push_back(std::move(s));
}

void VariantBot::Recall() {
  auto remember = [](std::vector<Known>& list, int index, double time, Vec2 at) {
    if (list.size() <= static_cast<size_t>(index)) list.resize(static_cast<size_t>(index) + 1);
    list[static_cast<size_t>(index)] = {true, time, at};
  };
  while (!sightings_.empty() && sightings_.front().time <= clock_ - reactionTime + 1e-9) {
    const Sighting& s = sightings_.front();
    if (s.seeker.seen) seeker_ = s.seeker;
    bearingKnown_ = s.bearingShown;
    if (s.bearingShown) {
      bearing_ = s.bearing;
      // Never seen, or not for a while: it is somewhere past the edge the marker points at.
      if (!seeker_.seen || seeker_.guessed || s.time - seeker_.time > memorySeconds) {
        seeker_ = {};
        seeker_.time = s.time;
        seeker_.seen = true;
        seeker_.guessed = true;
        seeker_.position = s.guess;
        seeker_.forward = s.bearing * -1.0f;
      }
    }
    // Sparks of a taken coin say a hider was there, not which: they take the seeker's own slot.
    for (const auto& [index, at] : s.targets) remember(targets_, std::max(index, 0), s.time, at);
    for (const auto& [index, at] : s.cages) remember(cages_, index, s.time, at);
    for (const auto& [index, at] : s.coins) {
      if (index >= 0) {
        remember(coins_, index, s.time, at);
      } else if (static_cast<size_t>(-1 - index) < coins_.size()) {
        coins_[static_cast<size_t>(-1 - index)].known = false;  // seen gone
      }
    }
    sightings_.pop_front();
  }
}

// ---- paths ----------------------------------------------------------------------------------

float VariantBot::PathLength(Vec3 from, Vec3 to, std::vector<Vec3>* corners) const {
  if (Vec2::Distance(Flat(from), Flat(to)) < 0.05f) {
    if (corners) *corners = {from, to};
    return 0.0f;
  }
  NavPath path;
  if (!NavMesh::WorldOf(world()).CalculatePath(from, to, path) ||
      path.status != NavPathStatus::Complete || path.corners.size() < 2)
    return -1.0f;
  if (corners) *corners = path.corners;
  return path.Length();
}

bool VariantBot::WalkTo(Vec3 from, Vec3 to) {
  if (pilot_->GivenUp(to, clock_)) return false;
  std::vector<Vec3> corners;
  if (PathLength(from, to, &corners) < 0) return false;
  pilot_->Follow(std::move(corners), to, clock_);
  return true;
}

void VariantBot::Stand() {
  if (pilot_) pilot_->Stand();
}

void VariantBot::Steer(Vec3 position) {
  // Held up on the way: the pilot gave the goal up for a while, so think again now.
  if (pilot_->Steer(position, clock_) == StickPilot::Step::Stuck) nextThink_ = clock_;
}

// ---- the hider ------------------------------------------------------------------------------

float VariantBot::Threat(Vec2 q) const {
  // How near q is to what the seeker sees: its drawn shapes, or straight ahead of it.
  return std::min(FanDistance(q, seeker_.cone, false), FanDistance(q, seeker_.disc, true));
}

bool VariantBot::Danger(Vec2 at) const {
  if (!seeker_.seen || seeker_.guessed || !seeker_.released || clock_ - seeker_.time > 1.5)
    return false;
  if (Threat(at) < dangerMargin) return true;
  // Near, in the open, and facing this way or closing in.
  const Vec2 d = at - seeker_.position;
  const float distance = d.Length();
  return distance < facingRange && distance > 1e-3f &&
         (closing_ || Vec2::Dot(d / distance, seeker_.forward) > 0.3f) &&
         !WallBetween(seeker_.position, at);
}

float VariantBot::SpotScore(Vec2 q) const {
  if (!seeker_.seen) return 0;
  const Vec2 d = q - seeker_.position;
  const float distance = d.Length();
  float score = std::min(distance, 12.0f);
  const bool wall = WallBetween(seeker_.position, q);
  if (wall) score += 4.0f;
  if (Threat(q) < dangerMargin + 0.5f) score -= 10.0f;
  if (!wall && distance > 1e-3f && distance < 9.0f &&
      Vec2::Dot(d / distance, seeker_.forward) > 0.3f)
    score -= 4.0f;
  return score;
}

float VariantBot::PathScore(Vec2 from, Vec2 to, float* length) const {
  std::vector<Vec3> corners;
  const float l = PathLength(Ground(from), Ground(to), &corners);
  if (length) *length = l;
  if (l < 0) return -kInf;
  float score = -0.2f * l;
  if (!seeker_.seen) return score;
  // A way past the seeker, or through its shapes, is no way to hide.
  float nearest = kInf;
  bool crosses = false;
  for (size_t i = 1; i < corners.size(); ++i) {
    const Vec2 a = Flat(corners[i - 1]), b = Flat(corners[i]);
    nearest = std::min(nearest, SegmentDistance(seeker_.position, a, b));
    const int steps = static_cast<int>(Vec2::Distance(a, b) / 0.75f) + 1;
    for (int k = 1; k <= steps && seeker_.released && !crosses; ++k)
      crosses = Threat(a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps))) < 0.3f;
  }
  if (crosses) score -= 12.0f;
  if (seeker_.released && nearest < 3.0f) score -= 12.0f;
  return score;
}

bool VariantBot::SafeToFetch(Vec2 from, Vec2 to) const {
  const bool inView = seeker_.seen && !seeker_.guessed && clock_ - seeker_.time < 1.5;
  if (inView) {
    // In view: far from the place, not facing it, and the way there keeps clear of it.
    if (Vec2::Distance(seeker_.position, to) < safeDistance || Danger(to)) return false;
  } else {
    // Out of view: the marker points well away from the place, and where the seeker was last
    // seen (if lately) is far from it.
    if (!bearingKnown_) return false;
    const Vec2 way = to - from;
    if (way.Length() > 2.0f && Vec2::Dot(way.Normalized(), bearing_) > 0.3f) return false;
    if (seeker_.seen && !seeker_.guessed && Vec2::Distance(seeker_.position, to) < safeDistance)
      return false;
  }
  // A way that crosses its shapes or passes it scores far below any path of 30 m.
  return PathScore(from, to, nullptr) > -0.2f * 30.0f;
}

void VariantBot::ThinkAsHider(UnitView& me) {
  const Vec2 pos = me.Position();
  if (pilot_->walking()) stillSince_ = clock_;
  // Whether the seeker came nearer since the last look.
  const bool fresh = seeker_.seen && !seeker_.guessed;
  closing_ =
      fresh && lastSeeker_.seen && !lastSeeker_.guessed &&
      Vec2::Distance(seeker_.position, pos) < Vec2::Distance(lastSeeker_.position, pos) - 0.2f;
  if (seeker_.time != lastSeeker_.time) lastSeeker_ = seeker_;
  shown_.resize(spots_.size(), -1e9);
  for (size_t i = 0; i < spots_.size(); ++i)
    if (OnScreen(Ground(spots_[i]))) shown_[i] = clock_;
  if (seeker_.seen && clock_ - seeker_.time > memorySeconds) seeker_.seen = false;

  // The best spot: the quick score picks a few, their ways decide.
  auto bestSpot = [&](float minMove, float& bestScore) {
    bestScore = -kInf;
    Vec2 best = pos;
    std::vector<std::pair<float, size_t>> quick;
    for (size_t i = 0; i < spots_.size(); ++i) {
      const Vec2 p = spots_[i];
      if (Vec2::Distance(p, pos) < minMove) continue;
      if (pilot_->GivenUp(Ground(p), clock_)) continue;
      quick.emplace_back(SpotScore(p), i);
    }
    // Highest first; ties go to the earlier spot, so the choice never depends on sort order.
    std::stable_sort(quick.begin(), quick.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t k = 0; k < quick.size() && k < kPathCandidates; ++k) {
      const float s = quick[k].first + PathScore(pos, spots_[quick[k].second], nullptr);
      if (s > bestScore) {
        bestScore = s;
        best = spots_[quick[k].second];
      }
    }
    return best;
  };
  auto go = [&](Vec2 to, float arrive, Activity activity) {
    pilot_->arriveRadius = arrive;
    activity_ = activity;
    return WalkTo(Ground(pos), Ground(to));
  };

  // Coming this way round the walls, whatever it faces: a door is no hiding place.
  bool hunted = false;
  if (closing_ && seeker_.released) {
    const float way = PathLength(Ground(seeker_.position), Ground(pos), nullptr);
    hunted = way >= 0 && way < facingRange;
  }
  if (hunted || Danger(pos)) {
    // Keep running to the chosen spot while it stays out of the seeker's sight; else choose.
    if (activity_ == Activity::Fleeing && pilot_->walking() && !Danger(Flat(pilot_->goal())) &&
        WalkTo(Ground(pos), pilot_->goal()))
      return;
    float score;
    const Vec2 to = bestSpot(2.0f, score);
    if (score > -kInf && go(to, 0.4f, Activity::Fleeing)) return;
    // Nowhere better: straight away from the seeker.
    Vec2 away = pos - seeker_.position;
    if (away.Length() > 1e-3f) {
      NavHit hit;
      if (NavMesh::WorldOf(world()).SamplePosition(Ground(pos + away.Normalized() * 3.0f), 2.0f,
                                                   &hit))
        go(Flat(hit.position), 0.4f, Activity::Fleeing);
    }
    return;
  }

  if (released_) {
    // A caged team-mate, then a coin, when the seeker is well away from them.
    const std::vector<UnitView*>& units = level_->Units;
    float nearest = kInf;
    Vec2 mate;
    for (size_t i = 2; i < cages_.size() && i < units.size(); ++i) {
      if (!cages_[i].known) continue;
      if (!units[i] || !units[i]->IsDied()) {
        cages_[i].known = false;  // freed meanwhile
        continue;
      }
      const Vec2 at = cages_[i].position;
      if (pilot_->GivenUp(Ground(at), clock_)) continue;
      const float d = Vec2::Distance(at, pos);
      if (d < nearest && SafeToFetch(pos, at)) {
        nearest = d;
        mate = at;
      }
    }
    // Right onto it: the rescue needs the two bodies touching.
    if (nearest < kInf && go(mate, 0.1f, Activity::Rescuing)) return;
    nearest = kInf;
    Vec2 coin;
    for (size_t i = 0; i < coins_.size(); ++i) {
      if (!coins_[i].known) continue;
      const CoinView* c = i < level_->Coins.size() ? level_->Coins[i] : nullptr;
      if (!c) continue;
      const Vec2 at = coins_[i].position;
      if (pilot_->GivenUp(Ground(at), clock_)) continue;
      const float d = Vec2::Distance(at, pos);
      const bool bored = !pilot_->walking() && clock_ - stillSince_ > boredSeconds;
      if (d < nearest && (d < coinRange || bored) && SafeToFetch(pos, at)) {
        nearest = d;
        coin = at;
      }
    }
    if (nearest < kInf && go(coin, 0.3f, Activity::Collecting)) return;
  }

  // Without a time limit waiting wins nothing: once bored of standing, it looks round the part
  // of the level it has not had on screen for longest, for coins and cages.
  if (released_ && level_->Duration <= 0 && !pilot_->walking() &&
      clock_ - stillSince_ > boredSeconds) {
    float bestAge = -1;
    Vec2 far = pos;
    for (size_t i = 0; i < spots_.size() && i < shown_.size(); ++i) {
      const float age = static_cast<float>(clock_ - shown_[i]);
      if (age > bestAge && Vec2::Distance(spots_[i], pos) > 3.0f && SafeToFetch(pos, spots_[i])) {
        bestAge = age;
        far = spots_[i];
      }
    }
    if (bestAge >= 0 && go(far, 0.6f, Activity::Exploring)) return;
  }
  if (activity_ == Activity::Exploring && pilot_->walking() && !Danger(Flat(pilot_->goal()))) {
    WalkTo(Ground(pos), pilot_->goal());
    return;
  }

  // Hide: to a clearly better spot than where it stands or is going. Once the seeker is out,
  // every first step is a noise it may hear, so a hider standing well hidden stays put.
  float best;
  const Vec2 to = bestSpot(0.0f, best);
  if (best == -kInf) {
    pilot_->Stop();
    activity_ = Activity::Hiding;
    return;
  }
  const bool heading = pilot_->walking() && activity_ == Activity::Hiding;
  const Vec2 current = heading ? Flat(pilot_->goal()) : pos;
  const float here = SpotScore(current) + PathScore(pos, current, nullptr);
  const float threshold = heading || !released_ ? 1.0f : 4.0f;
  activity_ = Activity::Hiding;
  if (best > here + threshold && Vec2::Distance(to, current) > 0.5f) {
    go(to, 0.4f, Activity::Hiding);
    return;
  }
  if (heading) WalkTo(Ground(pos), pilot_->goal());
}

// ---- the seeker -----------------------------------------------------------------------------

void VariantBot::ThinkAsSeeker(UnitView& me) {
  const Vec2 pos = me.Position();
  const Activity before = activity_;
  // The nearest hider that showed lately.
  int target = -1;
  float nearest = kInf;
  const std::vector<UnitView*>& units = level_->Units;
  for (size_t i = 0; i < targets_.size() && i < units.size(); ++i) {
    Known& k = targets_[i];
    if (!k.known) continue;
    // A caught hider shows in its cage; one not met where it was last seen is lost.
    if (!units[i] || (i > 0 && units[i]->IsDied()) || clock_ - k.time > memorySeconds ||
        (Vec2::Distance(k.position, pos) < 0.6f &&
         clock_ - k.time > reactionTime + thinkInterval)) {
      k.known = false;
      continue;
    }
    const float d = Vec2::Distance(k.position, pos);
    if (d < nearest) {
      nearest = d;
      target = static_cast<int>(i);
    }
  }
  if (target >= 0) {
    activity_ = Activity::Hunting;
    pilot_->arriveRadius = 0.3f;
    if (WalkTo(Ground(pos), Ground(targets_[static_cast<size_t>(target)].position))) return;
    targets_[static_cast<size_t>(target)].known = false;
  }
  activity_ = Activity::Searching;
  if (searchSpots_.empty()) {
    pilot_->Stop();
    return;
  }
  // Keep on to a search spot not yet looked at.
  if (pilot_->walking() && before == Activity::Searching) {
    for (size_t i = 0; i < searchSpots_.size(); ++i)
      if (Vec2::Distance(searchSpots_[i], Flat(pilot_->goal())) < 0.1f &&
          clock_ - looked_[i] > 1.0 && WalkTo(Ground(pos), pilot_->goal()))
        return;
  }
  // Else the spot not looked at for longest, nearer ones first among equals.
  float bestScore = -kInf;
  Vec2 best = pos;
  for (size_t i = 0; i < searchSpots_.size(); ++i) {
    const Vec2 p = searchSpots_[i];
    if (pilot_->GivenUp(Ground(p), clock_)) continue;
    if (clock_ - looked_[i] < 1.0) continue;
    const float straight = Vec2::Distance(p, pos);
    const float score = static_cast<float>(std::min(clock_ - looked_[i], 30.0)) - 0.8f * straight;
    if (score <= bestScore) continue;
    if (PathLength(Ground(pos), Ground(p), nullptr) < 0) continue;
    bestScore = score;
    best = p;
  }
  pilot_->arriveRadius = 0.8f;
  if (bestScore == -kInf || !WalkTo(Ground(pos), Ground(best))) pilot_->Stop();
}

}  // namespace cubby::variant
