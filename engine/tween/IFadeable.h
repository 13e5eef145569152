// Anything whose opacity a fade tween can drive (UI groups and images implement it).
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
