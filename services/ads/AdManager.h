// The one component that talks to the ad network: starts it, keeps one interstitial and one
// rewarded ad loaded (failed loads retried after 2, 4, ... 64 s), shows the banner, decides by a
// time gate whether an interstitial may be shown now, hands rewards back to whoever asked,
// reports accumulated ad revenue as one analytics event per threshold, and counts shown ads in
// the player record.
//
// The gate: closed at start-up for one interstitialAds_Interval (real time), and again for one
// interval after an interstitial is hidden or fails to display and after a rewarded ad grants.
// Gate waits are never cancelled: each opens the gate when its own wait ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/SingletonComponent.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Signal.h"
#include "engine/sdk/AdNetwork.h"

namespace cubby::services {

class AdManager : public core::SingletonComponent<AdManager> {
 public:
  using Callback = std::function<void()>;

  // Called when a full-screen ad is displayed / hidden, if set.
  Callback AudioPauseAction;
  Callback AudioResumeAction;

  // The revenue accumulated since the last threshold event, in the preference store.
  static constexpr const char* kRevenueCacheKey = "TaichiTroasCache";

  // ClosedEvent must be given and runs exactly once per request: at once when the gate is
  // closed or no ad is ready (as while another interstitial is on screen); otherwise when the ad
  // is hidden or fails to display. SucceededEvent runs when the ad is displayed; FailedEvent when
  // none was ready or it failed to display.
  void ShowInterstitialAd(Callback ClosedEvent, Callback SucceededEvent = {},
                          Callback FailedEvent = {});
  // succeededEvent runs a quarter of a second (real time) after the ad grants its reward;
  // failedEvent at once when no rewarded ad is ready. An ad closed early, or one that fails to
  // display, calls neither.
  void ShowRewardedAd(Callback succeededEvent, Callback failedEvent = {});
  // Shows the banner unless the player removed ads.
  void ShowBanner();

  // Loads the player record; unlike the base, does not register (the first Instance read does).
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool doneAdsIntervalForTesting() const { return doneAdsInterval; }
  int interstitialRetryAttemptForTesting() const { return interstitialRetryAttempt; }
  // Forgets the pending callbacks (tests).
  static void ResetForTesting();

 private:
  void OnSdkInitialized(const sdk::AdSdkConfiguration& config);
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();
  void CreateBanner();
  void LoadInterstitial();
  void LoadRewardedAd();

  Routine WaitAdsStartDelay();
  Routine WaitEndAdsInterval();
  Routine WaitRewarded();
  // Closes the gate and starts one interval wait.
  void RestartInterval();

  void OnInterstitialDisplayedEvent();
  void OnInterstitialHiddenEvent();
  void OnInterstitialDisplayFailedEvent();
  void OnInterstitialLoadedEvent();
  void OnInterstitialLoadFailedEvent();
  void OnRewardedAdDisplayedEvent();
  void OnRewardedAdReceivedRewardEvent();
  void OnRewardedAdHiddenEvent();
  void OnRewardedAdDisplayFailedEvent();
  void OnRewardedAdLoadedEvent();
  void OnRewardedAdLoadFailedEvent();
  void ImpressionSuccessEvent(const sdk::AdInfo* info);
  // The event log's "ad" {kind, step, result}.
  static void LogStep(sdk::AdFormat kind, const char* step, const char* result);

  sdk::AdNetworkClient* client_ = nullptr;
  std::string sdkKey_, interstitialAdUnitId_, rewardedAdUnitId_, bannerAdUnitId_;
  std::vector<Subscription> subscriptions_;
  bool setStore_ = false;

  bool doneAdsInterval = true;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;

  static inline Callback rewardedAdSucceededEvent;
  static inline Callback interstitialAdClosedEvent;
  static inline Callback interstitialAdSucceededEvent;
  static inline Callback interstitialAdFailedEvent;
};

}  // namespace cubby::services
