// A seeker's two view shapes, drawn flat on the floor and cut short where walls block them: the
// forward cone (RadarView) and the small disc all around (CircleRadarView). The cut rays decide
// what the seeker sees.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace cubby {
class Collider;
class Mesh;
class MeshRenderer;
}  // namespace cubby

namespace cubby::variant {

// The shared fan: vertex 0 is the apex or centre, 1 .. n the rim. Sight is tested at
// kSightHeight above the shape, where walls and bodies stand; the mesh lies on the floor.
class FanRadarView : public Component {
 public:
  static constexpr float kSightHeight = 0.6f;

  MeshRenderer* _meshRenderer = nullptr;

  void OnEnable() override;
  void LateUpdate() override;

  // The victim collider the shape sees now, or none.
  virtual Collider* GetSeenVictim() const = 0;

  // Recomputes the clip at once, whatever the frame (tests, and the first frame a shape shows).
  void Clip();

  const std::vector<Vec3>& vertices() const { return _vertices; }
  const std::vector<Vec3>& clippedVertices() const { return _tempVertices; }
  const std::vector<Vec2>& clippedUvs() const { return _tempUvs; }
  const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
  // How many times the clip was worked out with casts (benchmarks and tests read it).
  int castPasses() const { return castPasses_; }
  // Which frames the shape clips on: true: odd frame numbers, false: even ones.
  bool isEven() const { return _isEven; }
  void SetEven(bool even) { _isEven = even; }

 protected:
  virtual void BuildFan() = 0;
  virtual bool QuickTest(LayerMask mask) const = 0;
  virtual Vec2 UvOf(Vec3 clipped) const = 0;
  virtual Vec2 ApexUv() const = 0;
  virtual std::vector<uint32_t> Triangles() const = 0;
  // Whether any collider is not the shape's own unit's body.
  bool AnyButOwner(const std::vector<Collider*>& colliders) const;
  // A segment cast from the origin to rim point v (local) at sight height.
  Collider* Cast(Vec3 localRim, LayerMask mask, float* distance) const;
  void Upload();

  std::vector<Vec3> _vertices;
  std::vector<Vec2> _uvs;
  std::vector<float> _distances;
  std::vector<float> _tempDistances;
  std::vector<Vec3> _tempVertices;
  std::vector<Vec2> _tempUvs;
  std::vector<float> _linecastDistances;
  bool _isEven = false;
  std::shared_ptr<Mesh> _mesh;
  LayerMask _layerMask = 0;
  LayerMask _victimLayerMask = 0;

 private:
  bool built_ = false;
  int castPasses_ = 0;
};

class RadarView : public FanRadarView {
 public:
  // x: half-width of the far edge; y: length.
  Vec2 _size{2.5f, 4.5f};
  Collider* GetSeenVictim() const override;

 protected:
  void BuildFan() override;
  bool QuickTest(LayerMask mask) const override;
  Vec2 UvOf(Vec3 p) const override { return {0.5f + p.x / _size.x * 0.5f, p.z / _size.y}; }
  Vec2 ApexUv() const override { return {0.5f, 0.0f}; }
  std::vector<uint32_t> Triangles() const override;
};

class CircleRadarView : public FanRadarView {
 public:
  float _radius = 3.0f;
  int _segments = 10;
  Collider* GetSeenVictim() const override;

 protected:
  void BuildFan() override;
  bool QuickTest(LayerMask mask) const override;
  Vec2 UvOf(Vec3 p) const override {
    return {0.5f + p.x / _radius * 0.5f, 0.5f + p.z / _radius * 0.5f};
  }
  Vec2 ApexUv() const override { return {0.5f, 0.5f}; }
  std::vector<uint32_t> Triangles() const override;
};

}  // namespace cubby::variant
