// RateView: the rating prompt. Five stars, all lit when it opens; sending four or five marks the
// player record as rated and opens the game's store page, a lower rating only closes the panel
// (so the prompt comes back at the next rating level). The panel fades and slides in, and fades
// out when it closes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "ui/screens/RectTransformSnapPoint.h"

namespace cubby {
class CanvasGroup;
class RectTransform;
class UiImage;
}  // namespace cubby

namespace cubby::ui {

class RateView final : public Component {
 public:
  static constexpr const char* kScreenName = "RateView";
  // The settings key of the store page's address.
  static constexpr const char* kStorePageSetting = "store.pageAddress";
  // The panel body starts this far above its resting place and slides down.
  static constexpr float kSlideHeight = 300.0f;

  Ref<CanvasGroup> canvasGroup;
  // The panel body that slides in.
  Ref<RectTransform> main;
  // Set by the game flow before Open; called once each time the panel closes, at the start of
  // the fade-out.
  std::function<void()> CloseAction;
  // The five unlit and the five lit stars, in order.
  std::vector<Ref<UiImage>> imagesStarGray;
  std::vector<Ref<UiImage>> imagesStarGold;

  // All five stars lit; shows the panel, fades it in over 0.5 s and slides the body down from
  // kSlideHeight above over 0.4 s.
  void Open();
  // Lights the first index stars (0 to 5).
  void SelectStar(int index);
  // Four or five stars: the record is marked rated and the store page opens. Then Close.
  void Submit();
  // Fades out over 0.4 s and hides the panel at the end; CloseAction runs at once. Does nothing
  // while the panel is already closing or closed, so a second tap cannot load a level twice.
  void Close();

  int starScore() const { return starScore_; }
  bool isClosing() const { return closing_; }

  void Awake() override;

 private:
  void LightStars();

  int32_t starScore_ = 0;
  bool closing_ = false;
  std::optional<RectTransformSnapPoint> snapPointMain_;
};

}  // namespace cubby::ui
