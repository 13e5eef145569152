// The ad viewer of a window: each full-screen ad is a panel over everything else (its own canvas
// on top) with the kind of ad, a countdown and a close button ("AdClose"); the banner is a strip
// in the banner's colour at the bottom or top of the screen. A rewarded ad counts as watched only
// when its countdown reaches zero; the close button works at any time, so closing early grants
// nothing. Tapping the ad itself ("AdBody") is a click.
#pragma once

#include <string>

#include "engine/scene/Object.h"
#include "engine/sdk/AdNetwork.h"

namespace cubby {

class GameObject;
class Text;
class World;

class AdPanelViewer final : public sdk::AdViewer {
 public:
  explicit AdPanelViewer(World& world) : world_(world) {}
  ~AdPanelViewer() override;

  void Open(const sdk::AdShowing& ad, sdk::AdViewerEvents events) override;
  void Advance(double seconds) override;
  bool IsOpen() const override { return open_; }
  void SetBanner(bool shown, sdk::BannerPosition position, Color background) override;

  // What the countdown shows now ("Reward in 3", "3", "Reward granted", ...), for tests.
  std::string countdownText() const;

  // Canvas sort orders: above every screen of the game.
  static constexpr int kPanelSortOrder = 10000;
  static constexpr int kBannerSortOrder = 9999;

 private:
  void Close();
  void UpdateCountdown();

  World& world_;
  bool open_ = false, watched_ = false;
  sdk::AdShowing ad_;
  double remaining_ = 0;
  sdk::AdViewerEvents events_;
  Ref<GameObject> panel_, banner_;
  Ref<Text> countdown_;
  int shownSeconds_ = -1;
};

}  // namespace cubby
