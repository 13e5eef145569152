// LayerCollisionSwitch: turns off collisions between two layers of a world for as long as it
// lives (or until Restore), then puts the pair back as it was. The switch is the physics world's,
// layer-wide and outlives any level, so whoever turns it off must always turn it back.
#pragma once

namespace cubby {
class World;
}  // namespace cubby

namespace cubby::game {

class LayerCollisionSwitch {
 public:
  LayerCollisionSwitch(World& world, int layerA, int layerB);
  ~LayerCollisionSwitch() { Restore(); }
  LayerCollisionSwitch(const LayerCollisionSwitch&) = delete;
  LayerCollisionSwitch& operator=(const LayerCollisionSwitch&) = delete;
  // Puts the pair back as it was before (once). While the world is being torn down after its
  // physics has gone there is nothing left to put back.
  void Restore();

 private:
  World* world_;
  int a_, b_;
  bool wasIgnored_ = false;
  bool active_ = false;
};

}  // namespace cubby::game
