// The ad network: initialisation with an SDK key, interstitial and rewarded ads (load, is-ready,
// show) and a banner (create, colour, show, hide), each with the notifications a mediation SDK
// raises. Loads take time and fill or fail at configured rates from a seeded generator, driven by
// the clock the owner advances (the frame's unscaled time), so a fixed-step run is the same every
// time. A full-screen ad is put in front of the player by an AdViewer: the window's ad panel, or
// the automatic viewer of headless runs. Every notification is handed to the main thread through
// the poster, never raised from inside the call that caused it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/scene/Signal.h"
#include "engine/sdk/SdkTypes.h"

namespace cubby {
class World;
}

namespace cubby::sdk {

enum class AdFormat { Interstitial, Rewarded, Banner };
// "interstitial", "rewarded", "banner".
const char* ToString(AdFormat format);

// What every notification carries about the impression. The unit id is for the caller's
// matching only: it is a build setting and is never written to a log.
struct AdInfo {
  std::string adUnitId;
  AdFormat format = AdFormat::Interstitial;
  std::string networkName = "cubby-house";
  // The impression's revenue in US dollars.
  double revenue = 0;
};

enum class AdErrorCode {
  NoFill = 204,            // the network had no ad to give
  NotInitialised = -5601,  // no SDK key, a malformed one, or initialisation not done yet
  InvalidAdUnit = -5602,   // the unit id is not 16 lower-case hexadecimal characters
  NotReady = -23,          // show asked for without a loaded ad
  AlreadyShowing = -24,    // a full-screen ad is already in front of the player
  DisplayFailed = -25,     // the loaded ad could not be shown
};
struct AdError {
  AdErrorCode code = AdErrorCode::NoFill;
  std::string message;
};

struct AdReward {
  std::string label = "reward";
  int amount = 1;
};

enum class BannerPosition { TopCenter, BottomCenter };

// How loads and shows turn out. Rates: by fillRate and displayFailRate. Fill: every load fills,
// every ad is watched to the end. NoFill: every load fails. DisplayFail: loads fill, every show
// fails. CloseEarly: loads fill, the automatic viewer closes each ad after a second, before a
// rewarded ad grants.
enum class AdPolicy { Rates, Fill, NoFill, DisplayFail, CloseEarly };
// "fill", "nofill", "display-fail", "close-early" (and "rates"); false for anything else.
bool ParseAdPolicy(std::string_view text, AdPolicy& out);
const char* ToString(AdPolicy policy);

struct AdNetworkOptions {
  AdPolicy policy = AdPolicy::Rates;
  double loadSeconds = 1.0;             // from a load to its loaded or load-failed notification
  double fillRate = 0.9;                // share of loads that fill (Rates)
  double displayFailRate = 0.0;         // share of shows that fail to display (Rates)
  double revenuePerImpression = 0.004;  // interstitial and rewarded, USD
  double bannerRevenuePerImpression = 0.0005;  // USD
  double bannerRefreshSeconds = 30;            // a shown banner makes an impression this often
  double adSeconds = 5;                        // an ad's length; a rewarded ad grants at its end
  uint64_t seed = 1;
};

// The SDK key: 86 letters, digits, '-' or '_'. Ad-unit ids: 16 lower-case hexadecimal digits.
bool IsWellFormedSdkKey(std::string_view key);
bool IsWellFormedAdUnitId(std::string_view id);

// One full-screen ad in front of the player.
struct AdShowing {
  AdFormat format = AdFormat::Interstitial;
  double seconds = 5;  // the countdown
};

// What a viewer tells the network about the ad it shows. Main thread only.
struct AdViewerEvents {
  std::function<void()> watchedToEnd;  // the countdown reached zero
  std::function<void()> clicked;
  std::function<void()> closed;  // the viewer is gone; called exactly once, last
};

// Puts full-screen ads and the banner in front of the player. The network opens one ad at a time
// and advances the viewer with the same clock as its loads.
class AdViewer {
 public:
  virtual ~AdViewer() = default;
  // The world's viewer when none was provided: the automatic one, on the world's settings
  // ("ads.policy", or fill).
  static std::unique_ptr<AdViewer> MakeDefault(World& world);

  virtual void Open(const AdShowing& ad, AdViewerEvents events) = 0;
  virtual void Advance(double seconds) = 0;
  virtual bool IsOpen() const = 0;
  virtual void SetBanner(bool shown, BannerPosition position, Color background) = 0;
};

// Shows nobody anything: watches each ad to its end, or closes it after a second under
// CloseEarly. Headless runs and tests use it.
class AutomaticAdViewer final : public AdViewer {
 public:
  explicit AutomaticAdViewer(AdPolicy policy) : policy_(policy) {}
  void Open(const AdShowing& ad, AdViewerEvents events) override;
  void Advance(double seconds) override;
  bool IsOpen() const override { return open_; }
  void SetBanner(bool shown, BannerPosition, Color) override { bannerShown_ = shown; }
  bool bannerShown() const { return bannerShown_; }

 private:
  AdPolicy policy_;
  bool open_ = false, watched_ = false, bannerShown_ = false;
  double elapsed_ = 0, length_ = 0, closeAt_ = 0;
  AdViewerEvents events_;
};

struct AdSdkConfiguration {
  bool isSuccessfullyInitialized = false;
};

// The notifications of one ad format, with the SDK's names. Raised on the main thread.
struct AdNotifications {
  Signal<const std::string&, const AdInfo&> OnAdLoadedEvent;
  Signal<const std::string&, const AdError&> OnAdLoadFailedEvent;
  Signal<const std::string&, const AdError&, const AdInfo&> OnAdDisplayFailedEvent;
  Signal<const std::string&, const AdInfo&> OnAdDisplayedEvent;
  Signal<const std::string&, const AdInfo&> OnAdHiddenEvent;
  Signal<const std::string&, const AdInfo&> OnAdClickedEvent;
  Signal<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
  // Rewarded ads only.
  Signal<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;
};

class AdNetworkClient {
 public:
  // viewer must outlive the client.
  AdNetworkClient(AdNetworkOptions options, MainThreadPoster post, AdViewer& viewer);
  ~AdNetworkClient();
  AdNetworkClient(const AdNetworkClient&) = delete;
  AdNetworkClient& operator=(const AdNetworkClient&) = delete;

  Signal<const AdSdkConfiguration&> OnSdkInitializedEvent;
  AdNotifications Interstitial, Rewarded, Banner;

  void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
  // Posts OnSdkInitializedEvent; it reports failure (and loads fail) without a well-formed key.
  void InitializeSdk();
  bool IsInitialized() const { return initialised_; }

  void LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
  bool IsInterstitialReady(const std::string& adUnitId) const {
    return IsReady(AdFormat::Interstitial, adUnitId);
  }
  void ShowInterstitial(const std::string& adUnitId) { Show(AdFormat::Interstitial, adUnitId); }
  void LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }
  bool IsRewardedAdReady(const std::string& adUnitId) const {
    return IsReady(AdFormat::Rewarded, adUnitId);
  }
  void ShowRewardedAd(const std::string& adUnitId) { Show(AdFormat::Rewarded, adUnitId); }

  void CreateBanner(const std::string& adUnitId, BannerPosition position);
  void SetBannerBackgroundColor(const std::string& adUnitId, Color color);
  void ShowBanner(const std::string& adUnitId);
  void HideBanner(const std::string& adUnitId);

  // The clock: finishes loads that are due, advances the viewer and the banner's impressions.
  void Advance(double seconds);
  // True when nothing is loading and no ad or banner is on screen (the frame costs a compare).
  bool Idle() const { return loading_ == 0 && !viewer_.IsOpen() && !bannerShown_; }

 private:
  struct Unit {
    bool loading = false, ready = false, fills = false;
    double remaining = 0;
  };
  using Key = std::pair<AdFormat, std::string>;
  void Load(AdFormat format, const std::string& id);
  bool IsReady(AdFormat format, const std::string& id) const;
  void Show(AdFormat format, const std::string& id);
  AdNotifications& NotificationsOf(AdFormat format);
  AdInfo InfoOf(AdFormat format, const std::string& id, double revenue) const;
  // Hands fn to the main thread; dropped when the client is gone by then.
  void Deliver(std::function<void()> fn);
  bool Draw(double rate);

  AdNetworkOptions options_;
  MainThreadPoster post_;
  AdViewer& viewer_;
  std::shared_ptr<bool> alive_;
  Random random_;
  std::string sdkKey_;
  bool initialised_ = false;
  std::map<Key, Unit> units_;
  int loading_ = 0;
  bool showing_ = false;
  std::string bannerId_;
  bool bannerCreated_ = false, bannerShown_ = false;
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  Color bannerColor_{0, 0, 0, 1};
  double bannerClock_ = 0;
};

}  // namespace cubby::sdk
