// The ad manager: start-up, the gate and its waits, the load retries, the notification handlers,
// the revenue rule and the counters.
#include "services/ads/AdManager.h"

#include <algorithm>
#include <utility>

#include "data/UserData.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Settings.h"
#include "engine/scene/World.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/SdkSystems.h"
#include "services/analytics/AppEventTracker.h"
#include "services/analytics/TrackerController.h"
#include "services/remoteconfig/RemoteConfigControl.h"

namespace cubby::services {

using data::UserData;
using sdk::AdFormat;

namespace {
// Seconds before a failed load is tried again: 2, 4, 8, 16, 32, then 64 for every further one.
float RetryDelay(int attempt) { return static_cast<float>(1 << std::min(6, attempt)); }

// Calling an empty std::function throws, so optional callbacks go through here and an unset one is
// skipped.
void Call(const AdManager::Callback& fn) {
  if (fn) fn();
}
}  // namespace

// The pending callbacks are static and outlive any one component, so a test has to drop them
// explicitly. They are discarded without being called.
void AdManager::ResetForTesting() {
  rewardedAdSucceededEvent = {};
  interstitialAdClosedEvent = {};
  interstitialAdSucceededEvent = {};
  interstitialAdFailedEvent = {};
}

void AdManager::LogStep(AdFormat kind, const char* step, const char* result) {
  EventLog::Emit("ad", Json{{"kind", sdk::ToString(kind)}, {"step", step}, {"result", result}});
}

// A store that is already set is kept, and setStore_ records whether this component installed its
// own. The store has to be in place before the load that follows.
void AdManager::Awake() {
  if (!UserData::HasStore()) {
    UserData::SetStore(&world().Service<PreferenceStore>());
    setStore_ = true;
  }
  UserData::Load(false);
}

// Clears the store only if Awake installed it; one set by other code stays.
void AdManager::OnDestroy() {
  if (setStore_) UserData::SetStore(nullptr);
}

void AdManager::Start() {
  client_ = &sdk::AdNetworkSystem::Of(world()).client();
  sdk::AdBuildSettings build = sdk::AdBuildSettingsFrom(world().Service<Settings>());
  interstitialAdUnitId_ = build.interstitialAdUnitId;
  rewardedAdUnitId_ = build.rewardedAdUnitId;
  bannerAdUnitId_ = build.bannerAdUnitId;
  // Subscribed before InitializeSdk, so the notification is caught even if it arrives during that
  // call. The handlers here and below capture this, so the subscriptions must not outlive the
  // component.
  subscriptions_.push_back(client_->OnSdkInitializedEvent.Subscribe(
      [this](const sdk::AdSdkConfiguration& config) { OnSdkInitialized(config); }));
  client_->SetSdkKey(build.sdkKey);
  client_->InitializeSdk();
  // The first gate wait runs from here, independently of when or how the network's initialisation
  // ends.
  StartRoutine(WaitAdsStartDelay());
}

// The success flag only picks the log text: all three formats are set up either way, and a failed
// load then goes through the normal retries.
void AdManager::OnSdkInitialized(const sdk::AdSdkConfiguration& config) {
  Log::Info(config.isSuccessfullyInitialized ? "ads: the ad network is initialised"
                                             : "ads: the ad network is initialised without ads");
  InitializeInterstitialAds();
  InitializeRewardedAds();
  InitializeBannerAds();
}

// --- the gate ---------------------------------------------------------------------------------

Routine AdManager::WaitAdsStartDelay() {
  doneAdsInterval = false;
  // The interval is read when the wait begins, so a remote value that arrives later affects the
  // next wait, not this one.
  co_await WaitRealSeconds{static_cast<float>(RemoteConfigControl::interstitialAds_Interval)};
  doneAdsInterval = true;
}

Routine AdManager::WaitEndAdsInterval() {
  co_await WaitRealSeconds{static_cast<float>(RemoteConfigControl::interstitialAds_Interval)};
  doneAdsInterval = true;
}

// Waits can overlap. With an interval of 30 s and restarts at 0 s and 10 s, the first wait opens
// the gate at 30 s and the second sets it open again at 40 s.
void AdManager::RestartInterval() {
  doneAdsInterval = false;
  StartRoutine(WaitEndAdsInterval());
}

// --- interstitials ----------------------------------------------------------------------------

void AdManager::InitializeInterstitialAds() {
  sdk::AdNotifications& n = client_->Interstitial;
  subscriptions_.push_back(n.OnAdLoadedEvent.Subscribe(
      [this](const std::string&, const sdk::AdInfo&) { OnInterstitialLoadedEvent(); }));
  subscriptions_.push_back(n.OnAdLoadFailedEvent.Subscribe(
      [this](const std::string&, const sdk::AdError&) { OnInterstitialLoadFailedEvent(); }));
  subscriptions_.push_back(n.OnAdDisplayFailedEvent.Subscribe(
      [this](const std::string&, const sdk::AdError&, const sdk::AdInfo&) {
        OnInterstitialDisplayFailedEvent();
      }));
  subscriptions_.push_back(n.OnAdDisplayedEvent.Subscribe(
      [this](const std::string&, const sdk::AdInfo&) { OnInterstitialDisplayedEvent(); }));
  subscriptions_.push_back(n.OnAdHiddenEvent.Subscribe(
      [this](const std::string&, const sdk::AdInfo&) { OnInterstitialHiddenEvent(); }));
  subscriptions_.push_back(
      n.OnAdClickedEvent.Subscribe([](const std::string&, const sdk::AdInfo&) {}));
  subscriptions_.push_back(n.OnAdRevenuePaidEvent.Subscribe(
      [this](const std::string&, const sdk::AdInfo& info) { ImpressionSuccessEvent(&info); }));
  // Requested last, so that the result of the very first load already finds its handlers.
  LoadInterstitial();
}

// Returns without a result: the outcome arrives in the loaded or load-failed handler, and the
// latter schedules this method again.
void AdManager::LoadInterstitial() { client_->LoadInterstitial(interstitialAdUnitId_); }

void AdManager::ShowInterstitialAd(Callback ClosedEvent, Callback SucceededEvent,
                                   Callback FailedEvent) {
  // While an interstitial is on screen no other is ready (the next loads after it is hidden), so
  // a request then never replaces the pending callbacks: it fails and closes at once.
  if (!doneAdsInterval) {
    // A closed gate does not count as a failure: FailedEvent stays silent and ClosedEvent alone
    // lets the caller carry on.
    LogStep(AdFormat::Interstitial, "request", "gate_closed");
    Call(ClosedEvent);
    return;
  }
  // client_ is null until Start has run, so an earlier request ends here as not ready.
  if (!client_ || !client_->IsInterstitialReady(interstitialAdUnitId_)) {
    LogStep(AdFormat::Interstitial, "request", "not_ready");
    Call(FailedEvent);
    Call(ClosedEvent);
    return;
  }
  LogStep(AdFormat::Interstitial, "request", "shown");
  // The gate closes as soon as the ad is requested, but the interval that reopens it starts only
  // once the ad is hidden or fails to display. A wait already running can still open it sooner.
  doneAdsInterval = false;
  // The callbacks are stored before the show call, because the display notification may arrive
  // while that call is still running.
  interstitialAdClosedEvent = std::move(ClosedEvent);
  interstitialAdSucceededEvent = std::move(SucceededEvent);
  interstitialAdFailedEvent = std::move(FailedEvent);
  client_->ShowInterstitial(interstitialAdUnitId_);
}

void AdManager::OnInterstitialDisplayedEvent() {
  LogStep(AdFormat::Interstitial, "display", "displayed");
  Call(AudioPauseAction);
  // The exchange empties the member before the call, so the callback runs at most once, and a new
  // request made from inside it is not wiped afterwards.
  Call(std::exchange(interstitialAdSucceededEvent, {}));
}

// The gate is closed and the next load requested before ClosedEvent runs, so a caller that asks
// for another interstitial from inside ClosedEvent is normally turned away by the gate. The
// failure callback is dropped because this request can no longer fail.
void AdManager::OnInterstitialHiddenEvent() {
  LogStep(AdFormat::Interstitial, "hidden", "closed");
  Call(AudioResumeAction);
  RestartInterval();
  LoadInterstitial();
  interstitialAdFailedEvent = {};
  Call(std::exchange(interstitialAdClosedEvent, {}));
  if (!UserData::current) return;
  // Counted when the ad is hidden, not when it is shown, and skipped while there is no player
  // record.
  int count = ++UserData::current->fullAdsCount;
  // The count is the record's running total and includes this ad, so reports stop after the tenth.
  // The two conditions are independent: a third ad in session 1 on active day 1 gives both
  // session1_fullads_3 and day1_fullads_3.
  if (count <= 10) {
    if (UserData::current->session == 1) AppEventTracker::PushEvent_FullAds_Session(1, count);
    if (UserData::current->dayActive == 1) AppEventTracker::PushEvent_FullAds_DayActive(1, count);
  }
}

// FailedEvent runs before ClosedEvent, the same order as for a request with no ad ready. A failed
// display also costs a full interval, since the gate is restarted as after a shown ad.
void AdManager::OnInterstitialDisplayFailedEvent() {
  LogStep(AdFormat::Interstitial, "display", "failed");
  interstitialAdSucceededEvent = {};
  Call(std::exchange(interstitialAdFailedEvent, {}));
  Call(std::exchange(interstitialAdClosedEvent, {}));
  RestartInterval();
  LoadInterstitial();
}

void AdManager::OnInterstitialLoadedEvent() {
  LogStep(AdFormat::Interstitial, "load", "loaded");
  // The next failure starts again from the shortest delay.
  interstitialRetryAttempt = 0;
}

void AdManager::OnInterstitialLoadFailedEvent() {
  LogStep(AdFormat::Interstitial, "load", "failed");
  // Incremented before the delay is computed, so the first retry comes after 2 s; with the old
  // value it would be 1 s.
  ++interstitialRetryAttempt;
  Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt), [this] { LoadInterstitial(); });
}

// --- rewarded ads -----------------------------------------------------------------------------

void AdManager::InitializeRewardedAds() {
  sdk::AdNotifications& n = client_->Rewarded;
  subscriptions_.push_back(n.OnAdLoadedEvent.Subscribe(
      [this](const std::string&, const sdk::AdInfo&) { OnRewardedAdLoadedEvent(); }));
  subscriptions_.push_back(n.OnAdLoadFailedEvent.Subscribe(
      [this](const std::string&, const sdk::AdError&) { OnRewardedAdLoadFailedEvent(); }));
  subscriptions_.push_back(n.OnAdDisplayFailedEvent.Subscribe(
      [this](const std::string&, const sdk::AdError&, const sdk::AdInfo&) {
        OnRewardedAdDisplayFailedEvent();
      }));
  subscriptions_.push_back(n.OnAdDisplayedEvent.Subscribe(
      [this](const std::string&, const sdk::AdInfo&) { OnRewardedAdDisplayedEvent(); }));
  subscriptions_.push_back(n.OnAdHiddenEvent.Subscribe(
      [this](const std::string&, const sdk::AdInfo&) { OnRewardedAdHiddenEvent(); }));
  subscriptions_.push_back(
      n.OnAdClickedEvent.Subscribe([](const std::string&, const sdk::AdInfo&) {}));
  // This notification, not the hidden one, is what pays the caller, so closing the ad without a
  // reward gives nothing.
  subscriptions_.push_back(n.OnAdReceivedRewardEvent.Subscribe(
      [this](const std::string&, const sdk::AdReward&, const sdk::AdInfo&) {
        OnRewardedAdReceivedRewardEvent();
      }));
  subscriptions_.push_back(n.OnAdRevenuePaidEvent.Subscribe(
      [this](const std::string&, const sdk::AdInfo& info) { ImpressionSuccessEvent(&info); }));
  LoadRewardedAd();
}

void AdManager::LoadRewardedAd() { client_->LoadRewardedAd(rewardedAdUnitId_); }

// Rewarded ads ignore the interstitial gate, since the player asked for them. failedEvent is never
// stored: it can run only from the not-ready branch below.
void AdManager::ShowRewardedAd(Callback succeededEvent, Callback failedEvent) {
  if (client_ && client_->IsRewardedAdReady(rewardedAdUnitId_)) {
    LogStep(AdFormat::Rewarded, "request", "shown");
    // Replaces the callback of the previous request, and does so before the show call so that a
    // quick reward finds the new one.
    rewardedAdSucceededEvent = std::move(succeededEvent);
    client_->ShowRewardedAd(rewardedAdUnitId_);
    return;
  }
  LogStep(AdFormat::Rewarded, "request", "not_ready");
  Call(failedEvent);
}

Routine AdManager::WaitRewarded() {
  co_await WaitRealSeconds{0.25f};
  // The callback stays stored: a later reward without a new request calls it again.
  Call(rewardedAdSucceededEvent);
}

void AdManager::OnRewardedAdDisplayedEvent() {
  LogStep(AdFormat::Rewarded, "display", "displayed");
  Call(AudioPauseAction);
}

void AdManager::OnRewardedAdReceivedRewardEvent() {
  LogStep(AdFormat::Rewarded, "reward", "granted");
  // The payout does not wait for the ad to be hidden; the routine reads the stored callback when
  // its delay ends.
  StartRoutine(WaitRewarded());
  // A granted reward also holds back interstitials for one interval. An ad closed without a reward
  // leaves the gate as it was.
  RestartInterval();
  if (!UserData::current) return;
  // Follows the same rule as interstitials, with a separate total: the first ten are reported, by
  // session and by day.
  int count = ++UserData::current->rewardAdsCount;
  if (count <= 10) {
    if (UserData::current->session == 1) AppEventTracker::PushEvent_RewardedAds_Session(1, count);
    if (UserData::current->dayActive == 1)
      AppEventTracker::PushEvent_RewardedAds_DayActive(1, count);
  }
}

void AdManager::OnRewardedAdHiddenEvent() {
  LogStep(AdFormat::Rewarded, "hidden", "closed");
  Call(AudioResumeAction);
  LoadRewardedAd();
}

// Only fetches a replacement; unlike a failed interstitial, it does not restart the gate.
void AdManager::OnRewardedAdDisplayFailedEvent() {
  LogStep(AdFormat::Rewarded, "display", "failed");
  LoadRewardedAd();
}

void AdManager::OnRewardedAdLoadedEvent() {
  LogStep(AdFormat::Rewarded, "load", "loaded");
  rewardedRetryAttempt = 0;
}

// Same doubling delay as for interstitials, but with its own counter, so trouble loading one
// format does not slow the other.
void AdManager::OnRewardedAdLoadFailedEvent() {
  LogStep(AdFormat::Rewarded, "load", "failed");
  ++rewardedRetryAttempt;
  Invoke("LoadRewardedAd", RetryDelay(rewardedRetryAttempt), [this] { LoadRewardedAd(); });
}

// --- the banner -------------------------------------------------------------------------------

void AdManager::InitializeBannerAds() {
  subscriptions_.push_back(client_->Banner.OnAdRevenuePaidEvent.Subscribe(
      [this](const std::string&, const sdk::AdInfo& info) { ImpressionSuccessEvent(&info); }));
  Invoke("CreateBanner", 1.0f, [this] { CreateBanner(); });
}

void AdManager::CreateBanner() {
  // Checked when the delayed call runs, so a record loaded in the meantime counts. A missing
  // record is treated as ads not removed.
  if (UserData::current && UserData::current->removedAds) {
    LogStep(AdFormat::Banner, "create", "removed_ads");
    return;
  }
  client_->CreateBanner(bannerAdUnitId_, sdk::BannerPosition::BottomCenter);
  client_->SetBannerBackgroundColor(bannerAdUnitId_, Color{0, 0, 0, 1});
  LogStep(AdFormat::Banner, "create", "created");
  ShowBanner();
}

void AdManager::ShowBanner() {
  // The null check makes a call before Start do nothing. The purchase is checked again because
  // this method is public and can be called without CreateBanner.
  if (!client_ || (UserData::current && UserData::current->removedAds)) return;
  client_->ShowBanner(bannerAdUnitId_);
}

// --- revenue ----------------------------------------------------------------------------------

void AdManager::ImpressionSuccessEvent(const sdk::AdInfo* info) {
  if (!info) return;
  LogStep(info->format, "revenue", "paid");
  PreferenceStore& store = world().Service<PreferenceStore>();
  // Interstitial, rewarded and banner payments all add to this one stored sum.
  float sum = store.GetFloat(kRevenueCacheKey, 0.0f) + static_cast<float>(info->revenue);
  // The whole sum is sent and nothing is carried over. With a threshold of 0.01, a stored 0.008
  // plus a payment of 0.004 sends 0.012 and leaves 0.
  if (sum >= RemoteConfigControl::taichi_Threshold) {
    // Straight to the client: this event does not wait for the tracker's readiness.
    SendAnalyticsEvent(world(), "ad_revenue_with_threshold",
                       {{"currency", std::string("usd")}, {"value", static_cast<double>(sum)}});
    sum = 0;
  }
  store.SetFloat(kRevenueCacheKey, sum);
}

}  // namespace cubby::services
