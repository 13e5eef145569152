// Anything whose opacity a fade tween (Tweens::Fade) can drive: a class that wants to be faded
// implements alpha() and SetAlpha(). No engine class implements it yet: a canvas group is faded
// through its plain alpha field (Tweens::Fade(owner, &group->alpha, to, duration)).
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
