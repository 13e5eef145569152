// The navigation system on Detour: one navigation mesh holding every added piece of data as its
// own tile, a query object for the system's own queries, and the crowd.
#include "engine/navigation/NavMeshWorld.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <recastnavigation/DetourCommon.h>

#include "engine/log/Log.h"
#include "engine/navigation/NavMeshWorld_internal.h"

namespace cubby {
namespace {

// Every piece of data is one tile at grid cell (0, 0), told apart by its layer number; the grid
// cell is made large enough to hold any level.
constexpr float kTileWidth = 200000.0f;
constexpr int kTileBits = 6;   // up to 64 tiles
constexpr int kPolyBits = 16;  // up to 65536 polygons per tile; leaves 10 bits of salt
constexpr int kQueryNodes = 8192;
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 1024;
// Corners looked at when measuring an agent's remaining distance.
constexpr int kRemainingCorners = 128;
// The slowest an agent braking for the end of its path goes, so that it does reach the end
// (Detour slows it further within two radii of it).
constexpr float kCreepSpeed = 0.2f;
// The last stretch of a path, walked without avoidance: this many radii of the agent plus the
// margin (Detour's avoidance starts to hold an agent off an edge one radius from it, and its
// own arrival slowdown starts at two).
constexpr float kFinalApproachRadii = 2.0f;
constexpr float kFinalApproachMargin = 0.5f;
// Slower than this (m/s), and wanting no faster, another agent counts as standing.
constexpr float kStandingSpeed = 0.1f;
// How far beyond the sum of two agents' radii they still count as touching: the crowd's
// collisions leave them about that far apart.
constexpr float kContactSlack = 0.05f;
constexpr int kBaseUpdateFlags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
// Detour's step walks its agent records a dozen times and, for each agent, the navigation data
// around it. Up to some 70 agents all of that stays in a core's caches whatever the order; past
// that, agents that lie in Detour's slots in the order they stand share more of what is read
// (700 agents in no particular order cost about 5% more an update). So every kOrderCheckTicks
// updates a crowd of kOrderedFrom agents or more compares the walk from slot to slot through
// its agents' positions with the walk in order along a curve through space, and is rebuilt in
// the curve's order when its own walk is more than kReorderLength times as long. Agents added
// place by place walk some 1.2 to 1.3 times the curve's length, and a crowd once put in order
// drifts to about 1.6 as its agents move about; 700 agents added in no order walk 9.5 times it.
// A rebuild costs about two updates (new slots, and the wall segments found again).
constexpr int kOrderedFrom = 64;
constexpr uint64_t kOrderCheckTicks = 600;
constexpr float kReorderLength = 2.0f;
// The curve visits square cells of this size (metres) in Morton order.
constexpr float kOrderCell = 4.0f;

// Spreads the low 16 bits of v to the even bits.
uint32_t SpreadBits(uint32_t v) {
  v &= 0xffff;
  v = (v | (v << 8)) & 0x00ff00ff;
  v = (v | (v << 4)) & 0x0f0f0f0f;
  v = (v | (v << 2)) & 0x33333333;
  v = (v | (v << 1)) & 0x55555555;
  return v;
}

// The position's place along the Morton curve over kOrderCell cells (cells up to 131 km from the
// origin each way; beyond that, and for a non-finite coordinate, the edge cell).
uint32_t SpaceKey(const float* p) {
  auto cell = [](float v) {
    const float c = std::floor(v / kOrderCell) + 32768.0f;
    return c >= 0.0f ? uint32_t(std::min(c, 65535.0f)) : 0u;
  };
  return SpreadBits(cell(p[0])) | (SpreadBits(cell(p[2])) << 1);
}

}  // namespace

NavMeshWorld::Impl::Impl(const Config& c) : config(c) {
  config.maxData = std::clamp(config.maxData, 1, 1 << kTileBits);
  config.maxAgents = std::max(1, config.maxAgents);
  mesh = dtAllocNavMesh();
  dtNavMeshParams p{};
  p.orig[0] = -kTileWidth * 0.5f;
  p.orig[2] = -kTileWidth * 0.5f;
  p.tileWidth = kTileWidth;
  p.tileHeight = kTileWidth;
  p.maxTiles = config.maxData;
  p.maxPolys = 1 << kPolyBits;
  [[maybe_unused]] dtStatus st = mesh->init(&p);
  assert(dtStatusSucceed(st) && "navigation mesh parameters out of Detour's range");
  query = dtAllocNavMeshQuery();
  query->init(mesh, kQueryNodes);
  capacity = std::clamp(config.initialAgents, 1, config.maxAgents);
  crowd = MakeCrowd(capacity);
  owners.assign(size_t(capacity), -1);
  filter.setIncludeFlags(0xffff);
  filter.setExcludeFlags(0);
  data.resize(size_t(config.maxData));
}

dtCrowd* NavMeshWorld::Impl::MakeCrowd(int n) const {
  dtCrowd* c = dtAllocCrowd();
  c->init(n, config.maxAgentRadius, mesh);
  // Low-cost avoidance: enough for characters passing in rooms and doorways, and cheap enough
  // for hundreds of agents.
  dtObstacleAvoidanceParams oa = *c->getObstacleAvoidanceParams(0);
  oa.velBias = 0.5f;
  oa.adaptiveDivs = 5;
  oa.adaptiveRings = 2;
  oa.adaptiveDepth = 1;
  c->setObstacleAvoidanceParams(0, &oa);
  return c;
}

bool NavMeshWorld::Impl::GrowCrowd() {
  const int n = int(std::min<int64_t>(int64_t(capacity) * 2, config.maxAgents));
  if (n <= capacity) return false;
  // Agents move over in their old slot order (Detour steps agents in slot order).
  std::vector<NavAgentRecord*> order;
  for (int32_t s : owners)
    if (s >= 0) order.push_back(&agents[size_t(s)]);
  Rebuild(n, order);
  return true;
}

bool NavMeshWorld::Impl::ReorderBySpace() {
  std::vector<std::pair<uint32_t, NavAgentRecord*>> keyed;
  keyed.reserve(size_t(placedAgents));
  for (int32_t s : owners)
    if (s >= 0) {
      NavAgentRecord* a = &agents[size_t(s)];
      keyed.emplace_back(SpaceKey(crowd->getAgent(a->crowdIndex)->npos), a);
    }
  auto walk = [&] {
    float length = 0.0f;
    for (size_t i = 1; i < keyed.size(); ++i)
      length += Vec3::Distance(keyed[i - 1].second->position, keyed[i].second->position);
    return length;
  };
  const float inSlots = walk();
  // Stable, so that agents in one cell keep their order.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  if (!(inSlots > kReorderLength * walk())) return false;
  std::vector<NavAgentRecord*> order;
  order.reserve(keyed.size());
  for (const auto& k : keyed) order.push_back(k.second);
  Rebuild(capacity, order);
  ++reorders;
  return true;
}

void NavMeshWorld::Impl::Rebuild(int n, const std::vector<NavAgentRecord*>& order) {
  dtCrowd* next = MakeCrowd(n);
  std::vector<int> moved(size_t(capacity), -1);
  for (NavAgentRecord* a : order) {
    const dtCrowdAgent* from = crowd->getAgent(a->crowdIndex);
    const int idx = next->addAgent(from->npos, &from->params);
    assert(idx >= 0 && "a grown crowd has room for every agent");
    dtCrowdAgent* to = next->getEditableAgent(idx);
    to->corridor.reset(from->corridor.getFirstPoly(), from->npos);
    to->corridor.setCorridor(from->corridor.getTarget(), from->corridor.getPath(),
                             from->corridor.getPathCount());
    to->state = from->state;
    to->partial = from->partial;
    to->topologyOptTime = from->topologyOptTime;
    to->desiredSpeed = from->desiredSpeed;
    std::memcpy(to->npos, from->npos, sizeof to->npos);
    std::memcpy(to->disp, from->disp, sizeof to->disp);
    std::memcpy(to->dvel, from->dvel, sizeof to->dvel);
    std::memcpy(to->nvel, from->nvel, sizeof to->nvel);
    std::memcpy(to->vel, from->vel, sizeof to->vel);
    std::memcpy(to->cornerVerts, from->cornerVerts, sizeof to->cornerVerts);
    std::memcpy(to->cornerFlags, from->cornerFlags, sizeof to->cornerFlags);
    std::memcpy(to->cornerPolys, from->cornerPolys, sizeof to->cornerPolys);
    to->ncorners = from->ncorners;
    to->targetState = from->targetState;
    to->targetRef = from->targetRef;
    std::memcpy(to->targetPos, from->targetPos, sizeof to->targetPos);
    to->targetReplan = from->targetReplan;
    to->targetReplanTime = from->targetReplanTime;
    // A path request queued in the old crowd is asked again of the new one.
    if (to->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
        to->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
      to->targetState = DT_CROWDAGENT_TARGET_REQUESTING;
      to->targetPathqRef = DT_PATHQ_INVALID;
    }
    moved[size_t(a->crowdIndex)] = idx;
  }
  // Neighbours name agents by slot: renumber them (the wall segments are found again).
  for (NavAgentRecord* a : order) {
    const dtCrowdAgent* from = crowd->getAgent(a->crowdIndex);
    a->crowdIndex = moved[size_t(a->crowdIndex)];
    dtCrowdAgent* to = next->getEditableAgent(a->crowdIndex);
    to->nneis = 0;
    for (int k = 0; k < from->nneis; ++k) {
      const int j = from->neis[k].idx;
      if (j < 0 || j >= capacity || moved[size_t(j)] < 0) continue;
      to->neis[to->nneis] = {moved[size_t(j)], from->neis[k].dist};
      ++to->nneis;
    }
  }
  dtFreeCrowd(crowd);
  crowd = next;
  capacity = n;
  owners.assign(size_t(n), -1);
  for (NavAgentRecord* a : order) owners[size_t(a->crowdIndex)] = int32_t(a - agents.data());
  Touch();
  for (NavAgentRecord* a : order) Recheck(*a);  // a neighbour not moved over is gone
}

NavMeshWorld::Impl::~Impl() {
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

dtPolyRef NavMeshWorld::Impl::Nearest(Vec3 p, Vec3 extents, Vec3* nearest) const {
  dtPolyRef ref = 0;
  float pt[3];
  if (dtStatusFailed(query->findNearestPoly(F3(p), F3(extents), &filter, &ref, pt))) return 0;
  if (ref && nearest) *nearest = V3(pt);
  return ref;
}

NavAgentRecord* NavMeshWorld::Impl::Agent(uint32_t slot, uint32_t generation) {
  if (slot >= agents.size() || !agents[slot].alive || agents[slot].generation != generation)
    return nullptr;
  return &agents[slot];
}
const NavAgentRecord* NavMeshWorld::Impl::Agent(uint32_t slot, uint32_t generation) const {
  return const_cast<Impl*>(this)->Agent(slot, generation);
}

namespace {

// The distance along the crowd's look-ahead corners to the end of the agent's path, or infinity
// while the end is not among them (or the agent has no valid path).
float EndDistance(const dtCrowdAgent& ag) {
  if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.ncorners == 0 ||
      !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
    return kNavInfinity;
  float d = 0;
  Vec3 prev = V3(ag.npos);
  for (int i = 0; i < ag.ncorners; ++i) {
    const Vec3 c = V3(&ag.cornerVerts[i * 3]);
    d += Vec3::Distance(prev, c);
    prev = c;
  }
  return d;
}

}  // namespace

bool NavMeshWorld::Impl::HeldOffEnd(const dtCrowdAgent& ag) const {
  if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.corridor.getPathCount() == 0) return false;
  const float* end = ag.corridor.getTarget();
  for (int i = 0; i < ag.nneis; ++i) {
    const dtCrowdAgent* other = crowd->getAgent(ag.neis[i].idx);
    if (!other || !other->active) continue;
    if (dtVlenSqr(other->vel) > kStandingSpeed * kStandingSpeed ||
        dtVlenSqr(other->dvel) > kStandingSpeed * kStandingSpeed)
      continue;
    const float reach = ag.params.radius + other->params.radius;
    if (dtVdist2DSqr(other->npos, end) < reach * reach &&
        dtVdist2DSqr(other->npos, ag.npos) <= (reach + kContactSlack) * (reach + kContactSlack))
      return true;
  }
  return false;
}

float NavMeshWorld::Impl::EffectiveSpeed(const NavAgentRecord& a) const {
  if (a.stopped) return 0.0f;
  const float speed = std::max(0.0f, a.params.speed);
  if (!a.hasDestination || a.crowdIndex < 0) return speed;
  // Once the end of the path is among the crowd's look-ahead corners, the agent brakes so that
  // it comes to rest at the stopping distance: Detour alone only slows within two radii of the
  // end, too late to stop from full speed, and would overshoot and wobble back.
  const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex);
  const float d = EndDistance(*ag);
  if (d == kNavInfinity) return speed;
  if (HeldOffEnd(*ag)) return 0.0f;
  // The corners are a frame old and braking takes effect a frame late: aim a frame's travel
  // short, with a little of the acceleration in reserve.
  const float travel = std::sqrt(ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2]) * lastDt;
  const float left = d - std::max(0.0f, a.params.stoppingDistance) - travel;
  if (d <= std::max(0.0f, a.params.stoppingDistance)) return 0.0f;
  const float brake = 0.8f * std::max(0.0f, a.params.acceleration);
  return std::min(speed, std::max(kCreepSpeed, std::sqrt(2.0f * brake * std::max(0.0f, left))));
}

dtCrowdAgentParams NavMeshWorld::Impl::CrowdParams(const NavAgentRecord& a, float maxSpeed,
                                                   bool avoid) const {
  dtCrowdAgentParams p{};
  p.radius = std::clamp(a.params.radius, 0.01f, config.maxAgentRadius);
  p.height = std::max(0.01f, a.params.height);
  p.maxAcceleration = std::max(0.0f, a.params.acceleration);
  p.maxSpeed = maxSpeed;
  p.collisionQueryRange = std::max(p.radius * 12.0f, 1.0f);
  p.pathOptimizationRange = std::max(p.radius * 30.0f, 4.0f);
  p.separationWeight = 0.0f;
  p.updateFlags = (unsigned char)(kBaseUpdateFlags | (avoid ? DT_CROWD_OBSTACLE_AVOIDANCE : 0));
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

bool NavMeshWorld::Impl::WantsAvoidance(const NavAgentRecord& a) const {
  // Avoidance only when other agents are near, and not on the last stretch of the path. Detour's
  // avoidance keeps the agent's centre a radius away from the surface's edges, which the bake
  // has already moved a radius in from the walls: an end of path on an edge (every partial path
  // ends on one, and so does a destination snapped onto the surface from off it) would stay a
  // radius out of reach, and the agent would stand short of it for good. The path corridor
  // keeps the agent on the surface, and the crowd's collisions keep it out of other agents.
  if (a.crowdIndex < 0) return false;
  const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex);
  if (ag->nneis == 0) return false;
  // No corners left on a valid path: the agent stands at its end.
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners == 0) return false;
  const float radius = std::clamp(a.params.radius, 0.01f, config.maxAgentRadius);
  return EndDistance(*ag) > kFinalApproachRadii * radius + kFinalApproachMargin;
}

void NavMeshWorld::Impl::PushParams(NavAgentRecord& a) {
  if (a.crowdIndex < 0) return;
  const float speed = EffectiveSpeed(a);
  const bool avoid = WantsAvoidance(a);
  dtCrowdAgentParams p = CrowdParams(a, speed, avoid);
  crowd->updateAgentParameters(a.crowdIndex, &p);
  Touch();
  a.appliedMaxSpeed = speed;
  a.appliedAvoidance = avoid;
}

void NavMeshWorld::Impl::Recheck(NavAgentRecord& a) {
  if (a.crowdIndex < 0) return;
  if (EffectiveSpeed(a) != a.appliedMaxSpeed || WantsAvoidance(a) != a.appliedAvoidance)
    PushParams(a);
}

bool NavMeshWorld::Impl::RequestTarget(NavAgentRecord& a) {
  if (a.crowdIndex < 0) return false;
  Touch();
  Vec3 onMesh;
  dtPolyRef ref = Nearest(a.destination, SnapExtents(), &onMesh);
  if (!ref) {
    crowd->resetMoveTarget(a.crowdIndex);
    a.destinationFailed = true;
    Recheck(a);
    return false;
  }
  a.destination = onMesh;
  a.destinationFailed = false;
  const bool requested = crowd->requestMoveTarget(a.crowdIndex, ref, F3(onMesh));
  Recheck(a);
  return requested;
}

bool NavMeshWorld::Impl::Place(NavAgentRecord& a) {
  Vec3 onMesh;
  if (!Nearest(a.position, SnapExtents(), &onMesh)) return false;
  const float speed = EffectiveSpeed(a);
  dtCrowdAgentParams p = CrowdParams(a, speed, false);
  if (placedAgents >= capacity && !GrowCrowd()) return false;
  int idx = crowd->addAgent(F3(onMesh), &p);
  if (idx < 0) return false;
  ++placedAgents;
  Touch();
  a.crowdIndex = idx;
  owners[size_t(idx)] = int32_t(&a - agents.data());
  a.appliedMaxSpeed = speed;
  a.appliedAvoidance = false;
  a.position = onMesh;
  a.remainingTick = ~0ull;
  if (a.hasDestination) RequestTarget(a);
  return true;
}

void NavMeshWorld::Impl::Unplace(NavAgentRecord& a) {
  if (a.crowdIndex < 0) return;
  crowd->removeAgent(a.crowdIndex);
  owners[size_t(a.crowdIndex)] = -1;
  --placedAgents;
  Touch();
  a.crowdIndex = -1;
  a.remainingTick = ~0ull;
}

float NavMeshWorld::Impl::Remaining(NavAgentRecord& a) {
  if (!a.hasDestination || a.destinationFailed) return 0.0f;
  if (a.crowdIndex < 0) return kNavInfinity;
  if (a.remainingTick == tick) return a.remaining;
  dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex);
  float result = kNavInfinity;
  if (ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
      ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
    result = 0.0f;
  } else if (HeldOffEnd(*ag)) {
    result = 0.0f;
  } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0) {
    float verts[kRemainingCorners * 3];
    unsigned char flags[kRemainingCorners];
    dtPolyRef polys[kRemainingCorners];
    const int n = ag->corridor.findCorners(verts, flags, polys, kRemainingCorners, query, &filter);
    if (n > 0 && (flags[n - 1] & DT_STRAIGHTPATH_END)) {
      float d = 0;
      Vec3 prev = V3(ag->npos);
      for (int i = 0; i < n; ++i) {
        Vec3 c = V3(&verts[i * 3]);
        d += Vec3::Distance(prev, c);
        prev = c;
      }
      result = d;
    } else if (n == 0) {
      // The corridor ends where the agent stands.
      result = Vec3::Distance(V3(ag->npos), V3(ag->corridor.getTarget()));
    }
  }
  a.remaining = result;
  a.remainingTick = tick;
  return result;
}

// ---------------------------------------------------------------------------------------------

NavMeshWorld::NavMeshWorld() : NavMeshWorld(Config{}) {}
NavMeshWorld::NavMeshWorld(const Config& config) : impl_(std::make_unique<Impl>(config)) {}
NavMeshWorld::~NavMeshWorld() = default;

NavDataHandle NavMeshWorld::AddData(const NavMeshData& data) {
  Impl& m = *impl_;
  std::span<const uint8_t> tile = data.tile();
  if (!data.valid() || tile.size() < sizeof(dtMeshHeader)) {
    Log::Warning("navigation: empty navigation data not added");
    return {};
  }
  if (data.polygonCount() > (1 << kPolyBits)) {
    Log::Warning("navigation: data has too many polygons for one tile; not added");
    return {};
  }
  auto slot = std::find_if(m.data.begin(), m.data.end(), [](auto& s) { return s.tile == 0; });
  if (slot == m.data.end()) {
    Log::Warning("navigation: " + std::to_string(m.config.maxData) +
                 " pieces of data are in already; not added");
    return {};
  }
  const int layer = int(slot - m.data.begin());
  auto* copy = static_cast<unsigned char*>(dtAlloc(int(tile.size()), DT_ALLOC_PERM));
  std::memcpy(copy, tile.data(), tile.size());
  // Each piece sits in the one grid cell on its own layer, so pieces never clash.
  auto* header = reinterpret_cast<dtMeshHeader*>(copy);
  header->x = 0;
  header->y = 0;
  header->layer = layer;
  dtTileRef ref = 0;
  if (dtStatusFailed(m.mesh->addTile(copy, int(tile.size()), DT_TILE_FREE_DATA, 0, &ref))) {
    dtFree(copy);
    Log::Warning("navigation: the navigation mesh refused the data");
    return {};
  }
  slot->tile = ref;
  m.Touch();
  slot->generation = (slot->generation + 1) & 0xffffff;
  if (slot->generation == 0) slot->generation = 1;
  for (NavAgentRecord& a : m.agents)
    if (a.alive && a.crowdIndex < 0) m.Place(a);
  return {uint32_t(layer) | (slot->generation << 8)};
}

bool NavMeshWorld::VertexBounds(Vec3* min, Vec3* max) const {
  const Impl& m = *impl_;
  bool any = false;
  Vec3 lo{}, hi{};
  for (const auto& slot : m.data) {
    if (slot.tile == 0) continue;
    const dtMeshTile* tile = m.mesh->getTileByRef(slot.tile);
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->vertCount; ++i) {
      const float* v = &tile->verts[i * 3];
      Vec3 p{v[0], v[1], v[2]};
      if (!any) {
        lo = hi = p;
        any = true;
        continue;
      }
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  }
  if (!any) return false;
  if (min) *min = lo;
  if (max) *max = hi;
  return true;
}

bool NavMeshWorld::RemoveData(NavDataHandle handle) {
  Impl& m = *impl_;
  if (!HasData(handle)) return false;
  auto& slot = m.data[handle.id & 0xff];
  m.mesh->removeTile(slot.tile, nullptr, nullptr);
  slot.tile = 0;
  m.Touch();
  // Agents that stood on the removed tile move to other data under them, or wait off it.
  for (NavAgentRecord& a : m.agents) {
    if (!a.alive || a.crowdIndex < 0) continue;
    const dtCrowdAgent* ag = m.crowd->getAgent(a.crowdIndex);
    if (m.query->isValidPolyRef(ag->corridor.getFirstPoly(), &m.filter)) continue;
    a.position = V3(ag->npos);
    m.Unplace(a);
    m.Place(a);
  }
  return true;
}

bool NavMeshWorld::HasData(NavDataHandle handle) const {
  const uint32_t index = handle.id & 0xff;
  if (!handle.valid() || index >= impl_->data.size()) return false;
  const auto& slot = impl_->data[index];
  return slot.tile != 0 && slot.generation == (handle.id >> 8);
}

int NavMeshWorld::dataCount() const {
  return int(
      std::count_if(impl_->data.begin(), impl_->data.end(), [](auto& s) { return s.tile != 0; }));
}

bool NavMeshWorld::SamplePosition(Vec3 point, float maxDistance, NavHit* hit) const {
  if (!(maxDistance >= 0.0f)) return false;
  Vec3 nearest;
  if (!impl_->Nearest(point, {maxDistance, maxDistance, maxDistance}, &nearest)) return false;
  const float d = Vec3::Distance(point, nearest);
  if (d > maxDistance) return false;
  if (hit) *hit = {nearest, d, {}, true};
  return true;
}

bool NavMeshWorld::CalculatePath(Vec3 from, Vec3 to, NavPath& path) const {
  const Impl& m = *impl_;
  path.corners.clear();
  path.status = NavPathStatus::Invalid;
  Vec3 start, end;
  dtPolyRef startRef = m.Nearest(from, m.SnapExtents(), &start);
  dtPolyRef endRef = m.Nearest(to, m.SnapExtents(), &end);
  if (!startRef || !endRef) return false;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int npolys = 0;
  dtStatus st = m.query->findPath(startRef, endRef, F3(start), F3(end), &m.filter, polys.data(),
                                  &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  const bool complete = polys[size_t(npolys - 1)] == endRef;
  if (!complete) {
    float closest[3];
    if (dtStatusFailed(
            m.query->closestPointOnPoly(polys[size_t(npolys - 1)], F3(end), closest, nullptr)))
      return false;
    end = V3(closest);
  }
  std::vector<float> verts(kMaxCorners * 3);
  int ncorners = 0;
  st = m.query->findStraightPath(F3(start), F3(end), polys.data(), npolys, verts.data(), nullptr,
                                 nullptr, &ncorners, kMaxCorners);
  if (dtStatusFailed(st) || ncorners == 0) return false;
  for (int i = 0; i < ncorners; ++i) path.corners.push_back(V3(&verts[size_t(i) * 3]));
  path.status = complete && !dtStatusDetail(st, DT_BUFFER_TOO_SMALL) ? NavPathStatus::Complete
                                                                     : NavPathStatus::Partial;
  return true;
}

bool NavMeshWorld::Raycast(Vec3 from, Vec3 to, NavHit* hit) const {
  const Impl& m = *impl_;
  Vec3 start;
  dtPolyRef startRef = m.Nearest(from, m.SnapExtents(), &start);
  if (!startRef) return false;
  float t = 0, normal[3] = {0, 0, 0};
  dtPolyRef polys[256];
  int npolys = 0;
  if (dtStatusFailed(m.query->raycast(startRef, F3(start), F3(to), &m.filter, &t, normal, polys,
                                      &npolys, 256)))
    return false;
  const bool blocked = t <= 1.0f;
  Vec3 p = blocked ? Vec3::Lerp(start, to, t) : to;
  if (npolys > 0) {
    float h = p.y;
    if (dtStatusSucceed(m.query->getPolyHeight(polys[npolys - 1], F3(p), &h))) p.y = h;
  }
  if (hit) *hit = {p, Vec3::Distance(start, p), blocked ? V3(normal) : Vec3{}, blocked};
  return blocked;
}

NavAgentHandle NavMeshWorld::AddAgent(Vec3 position, const NavAgentParams& params,
                                      float headingDegrees) {
  Impl& m = *impl_;
  if (m.liveAgents >= m.config.maxAgents) {
    Log::Warning("navigation: the crowd is full (" + std::to_string(m.config.maxAgents) +
                 " agents); agent not added");
    return {};
  }
  uint32_t slot;
  if (!m.freeAgents.empty()) {
    slot = m.freeAgents.back();
    m.freeAgents.pop_back();
  } else {
    slot = uint32_t(m.agents.size());
    m.agents.emplace_back();
  }
  NavAgentRecord& a = m.agents[slot];
  const uint32_t generation = a.generation + 1;
  a = NavAgentRecord{};
  a.alive = true;
  a.generation = generation;
  a.params = params;
  a.position = position;
  a.heading = Repeat360(headingDegrees);
  ++m.liveAgents;
  if (!m.Place(a))
    Log::Warning("navigation: agent added with no navigation surface within " +
                 std::to_string(m.config.snapDistance) + " m; it waits off the surface");
  return NavAgentHandle(this, slot, generation);
}

void NavMeshWorld::RemoveAgent(NavAgentHandle handle) {
  if (handle.system_ != this) return;
  NavAgentRecord* a = impl_->Agent(handle.slot_, handle.generation_);
  if (!a) return;
  impl_->Unplace(*a);
  a->alive = false;
  impl_->freeAgents.push_back(handle.slot_);
  --impl_->liveAgents;
}

int NavMeshWorld::agentCount() const { return impl_->liveAgents; }
uint64_t NavMeshWorld::tickCount() const { return impl_->tick; }
int NavMeshWorld::crowdCapacity() const { return impl_->capacity; }
uint64_t NavMeshWorld::crowdSteps() const { return impl_->crowdSteps; }
uint64_t NavMeshWorld::crowdReorders() const { return impl_->reorders; }

namespace {

// True when the next crowd step would leave the agent where it is: it stands still and has
// nowhere left to go. Detour sets desiredSpeed to the agent's top speed whenever it has a path,
// even once the path's last corner has been dropped at its end, so an arrived agent is told
// apart by its corners, not by its speed.
bool AtRest(const dtCrowdAgent& ag) {
  if (ag.vel[0] != 0.0f || ag.vel[1] != 0.0f || ag.vel[2] != 0.0f) return false;
  switch (ag.targetState) {
    case DT_CROWDAGENT_TARGET_NONE:
    case DT_CROWDAGENT_TARGET_FAILED:
      return true;
    case DT_CROWDAGENT_TARGET_VALID:
      return ag.params.maxSpeed == 0.0f || ag.ncorners == 0;
    case DT_CROWDAGENT_TARGET_VELOCITY:
      return ag.desiredSpeed == 0.0f;
    default:  // a path request in flight
      return false;
  }
}

}  // namespace

void NavMeshWorld::Update(float dt) {
  Impl& m = *impl_;
  if (!(dt > 0.0f)) return;
  // The parameters this step reads were pushed after the last step (and by every change since).
  m.lastDt = dt;
  ++m.tick;
  // At rest nothing the step reads has changed since it last moved no one: skip it.
  if (m.changes == m.changesAtRest) return;
  m.crowd->update(dt, nullptr);
  ++m.crowdSteps;
  bool rest = true;
  // Parameters pushed below are changes for the next step to see, not part of this rest.
  const uint64_t changesAfterStep = m.changes;
  for (int i = 0; i < m.capacity; ++i) {
    const int32_t s = m.owners[size_t(i)];
    if (s < 0) continue;
    NavAgentRecord& a = m.agents[size_t(s)];
    const dtCrowdAgent* ag = m.crowd->getAgent(i);
    const Vec3 now = V3(ag->npos);
    if (rest && (now != a.position || !AtRest(*ag))) rest = false;
    a.position = now;
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
      // The surface under it went away (Detour found none near): wait off the surface.
      m.Unplace(a);
      rest = false;
      continue;
    }
    if (a.params.updateRotation) {
      const Vec3 v{ag->vel[0], 0.0f, ag->vel[2]};
      // Below a walking pace the direction is jitter (braking, being nudged): keep the facing.
      if (v.SqrLength() > 0.01f) {
        const float target = HeadingOf(v);
        const float step = std::max(0.0f, a.params.angularSpeed) * dt;
        a.heading = Repeat360(a.heading + Clamp(DeltaAngle(a.heading, target), -step, step));
      }
    }
    // Read while the agent is at hand, for the next step (its time step taken to be this one's).
    m.Recheck(a);
  }
  m.changesAtRest = rest ? changesAfterStep : ~0ull;
  if (m.placedAgents >= kOrderedFrom && m.tick >= m.orderCheckTick) {
    m.orderCheckTick = m.tick + kOrderCheckTicks;
    m.ReorderBySpace();
  }
}

}  // namespace cubby
