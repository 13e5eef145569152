// The view shapes: building the fan, clipping it every other frame, and what it sees.
#include "variant/RadarView.h"

#include <cmath>

#include "core/LayerUtils.h"
#include "core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby::variant {

// Keeps a flat fan mesh cut back to the nearest obstacle along each rim ray, and answers which
// victim those rays reach. The first enable builds the full fan and its buffers; later enables
// keep them, so size, radius and segments must be set before it. LateUpdate then clips on every
// second frame, with a random parity that spreads the work of several shapes. Clip writes the
// shortened rim into _tempVertices, which feeds both the mesh and GetSeenVictim, so the sight rays
// end where the drawn shape ends.
void FanRadarView::OnEnable() {
  if (built_) return;
  built_ = true;
  BuildFan();
  size_t n = _vertices.size();
  _distances.assign(n, 0.0f);
  for (size_t i = 1; i < n; ++i) _distances[i] = _vertices[i].Length();
  _tempDistances.assign(n, 0.0f);
  _linecastDistances.assign(n, 0.0f);
  _tempVertices = _vertices;
  _tempUvs = _uvs;
  _mesh = Mesh::Create("ViewFan");
  _mesh->MarkDynamic();
  Upload();
  if (_meshRenderer) _meshRenderer->mesh = _mesh;
  // The floor is below every sight line; leaving it out keeps the quick test quiet in the open.
  _layerMask = core::LayerUtils::GetRadarAllLayerMask() & ~Layers::MaskOf(Layer::Floor);
  _victimLayerMask = core::LayerUtils::GetVictimLayerMask();
  _isEven = core::MathUtil::RandomBool();
}

void FanRadarView::Upload() {
  // The fan is flat on the floor, so each normal points up.
  std::vector<Vec3> normals(_tempVertices.size(), Vec3::Up());
  std::vector<Color> colors(_tempVertices.size(), Color::White());
  _mesh->SetVertices(_tempVertices);
  _mesh->SetNormals(std::move(normals));
  _mesh->SetColors(std::move(colors));
  _mesh->SetUVs(_tempUvs);
  _mesh->SetTriangles(Triangles());
}

void FanRadarView::LateUpdate() {
  bool odd = (world().time().frameCount & 1) != 0;
  if (odd != _isEven) return;
  Clip();
}

bool FanRadarView::AnyButOwner(const std::vector<Collider*>& colliders) const {
  const Transform* owner = transform()->parent();
  // Only colliders on the parent's own object are skipped. With no parent, any collider counts.
  for (Collider* c : colliders)
    if (!owner || c->gameObject() != owner->gameObject()) return true;
  return false;
}

Collider* FanRadarView::Cast(Vec3 localRim, LayerMask mask, float* distance) const {
  // Added in world space to both ends, so the ray runs parallel to the fan. On a miss distance is
  // left untouched, which is why Clip sets its value to 0 itself.
  const Vec3 up{0, kSightHeight, 0};
  Vec3 from = transform()->position() + up;
  Vec3 to = transform()->TransformPoint(localRim) + up;
  RaycastHit hit;
  if (!Physics::Linecast(world(), from, to, hit, mask, TriggerQuery::Ignore)) return nullptr;
  if (distance) *distance = hit.distance;
  return hit.collider;
}

void FanRadarView::Clip() {
  if (!built_) return;
  float clippedSum = 0;
  for (float d : _linecastDistances) clippedSum += d;
  // The second condition gives one more pass after an obstacle leaves. That pass finds no hits,
  // restores the full shape and zeroes the distances, so the next call can stop here.
  if (!QuickTest(_layerMask) && clippedSum <= 0) return;
  ++castPasses_;
  bool changed = false;
  for (size_t i = 1; i < _vertices.size(); ++i) {
    float h = 0;
    if (!Cast(_vertices[i], _layerMask, &h)) h = 0;
    _linecastDistances[i] = h;
    // Compared with the last distance that was applied, so slow drift adds up until it counts.
    // While nothing changes, the mesh is not uploaded again.
    if (!Approximately(h, _tempDistances[i])) {
      _tempDistances[i] = h;
      changed = true;
    }
  }
  if (!changed) return;
  for (size_t i = 1; i < _vertices.size(); ++i) {
    float h = _linecastDistances[i];
    if (h > 0 && h < _distances[i]) {
      // Moves the point along its own ray: a length of 4.5 with a hit at 1.5 scales by a third.
      // The hit is in world units and the length in local ones, so this relies on an unscaled
      // transform.
      _tempVertices[i] = _vertices[i] * (h / _distances[i]);
      // Taken from the new position, so the texture is cut off at the wall, not squeezed.
      _tempUvs[i] = UvOf(_tempVertices[i]);
    } else {
      _tempVertices[i] = _vertices[i];
      _tempUvs[i] = _uvs[i];
    }
  }
  _tempUvs[0] = ApexUv();
  Upload();
}

// ---- RadarView -----------------------------------------------------------------------------

void RadarView::BuildFan() {
  _vertices = {Vec3::Zero()};
  _uvs = {{0.5f, 0.0f}};
  for (int k = 0; k < 9; ++k) {
    // Nine rim points from -1 to 1 on a straight far edge: k = 2 gives f = -0.5, so x = -1.25 at
    // the default size. The outer rays are longer than the middle one, hence a full length for
    // each vertex.
    float f = -1.0f + 0.25f * static_cast<float>(k);
    _vertices.push_back({f * _size.x, 0, _size.y});
    _uvs.push_back({0.125f * static_cast<float>(k), 1.0f});
  }
}

std::vector<uint32_t> RadarView::Triangles() const {
  std::vector<uint32_t> t;
  for (uint32_t i = 1; i <= 8; ++i) t.insert(t.end(), {0, i, i + 1});
  return t;
}

bool RadarView::QuickTest(LayerMask mask) const {
  // Centred halfway along the cone and at sight height. The box reaches 0.54 up and down from 0.6,
  // so it stays 0.06 clear of the floor. It also covers the corners beside the cone, so a hit only
  // means that casts are worth doing.
  Vec3 centre = transform()->TransformPoint({0, 0, _size.y / 2}) + Vec3{0, kSightHeight, 0};
  return AnyButOwner(Physics::OverlapBox(world(), centre,
                                         {_size.x, kSightHeight * 0.9f, _size.y / 2},
                                         transform()->rotation(), mask, TriggerQuery::Ignore));
}

Collider* RadarView::GetSeenVictim() const {
  // Fewer than ten vertices means the fan has not been built yet.
  if (_tempVertices.size() < 10 || !QuickTest(_victimLayerMask)) return nullptr;
  // Only the middle five of the nine rays see, up to half the drawn width at the far edge. The
  // first hit in vertex order is returned, not the nearest.
  for (size_t i = 3; i <= 7; ++i)
    if (Collider* c = Cast(_tempVertices[i], _victimLayerMask, nullptr)) return c;
  return nullptr;
}

// ---- CircleRadarView -----------------------------------------------------------------------

void CircleRadarView::BuildFan() {
  _vertices = {Vec3::Zero()};
  _uvs = {{0.5f, 0.5f}};
  for (int i = 1; i <= _segments; ++i) {
    // Starts at straight ahead and steps by 36 degrees with 10 segments. The first point is not
    // repeated at the end; Triangles closes the ring with {0, n, 1}.
    float a = 2.0f * kPi * static_cast<float>(i - 1) / static_cast<float>(_segments);
    _vertices.push_back({std::sin(a) * _radius, 0, std::cos(a) * _radius});
    _uvs.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
}

std::vector<uint32_t> CircleRadarView::Triangles() const {
  std::vector<uint32_t> t;
  uint32_t n = static_cast<uint32_t>(_segments);
  for (uint32_t i = 1; i + 1 <= n; ++i) t.insert(t.end(), {0, i, i + 1});
  t.insert(t.end(), {0, n, 1});
  return t;
}

bool CircleRadarView::QuickTest(LayerMask mask) const {
  // Raised to sight height, where the sphere is widest, so it covers the whole length of each ray.
  return AnyButOwner(Physics::OverlapSphere(world(),
                                            transform()->position() + Vec3{0, kSightHeight, 0},
                                            _radius, mask, TriggerQuery::Ignore));
}

Collider* CircleRadarView::GetSeenVictim() const {
  if (_tempVertices.size() < 2 || !QuickTest(_victimLayerMask)) return nullptr;
  // All rim rays see here, unlike the cone's, and the first hit in vertex order is returned.
  for (size_t i = 1; i < _tempVertices.size(); ++i)
    if (Collider* c = Cast(_tempVertices[i], _victimLayerMask, nullptr)) return c;
  return nullptr;
}

}  // namespace cubby::variant
