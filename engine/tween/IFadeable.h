// Anything whose opacity a fade tween can drive (the UI's graphics and canvas groups implement
// it).
#pragma once

namespace cubby {

class IFadeable {
 public:
  virtual ~IFadeable() = default;
  // Opacity in [0, 1].
  virtual float alpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

}  // namespace cubby
