// CoinView: the spin and the pick-up animation.
#include "variant/CoinView.h"

#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace cubby::variant {

void CoinView::Update() { transform()->Rotate({1, 1, 1}); }

void CoinView::Collect() {
  SetEnabled(false);
  Tweens::ShakeScale(transform(), _shakeScaleDuration, 1.0f, 10, 90.0f, true);
  Tweens::Scale(transform(), 0.0f, _hideScaleDuration).SetDelay(_shakeScaleDuration);
}

}  // namespace cubby::variant
