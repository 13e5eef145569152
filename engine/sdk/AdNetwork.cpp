// The ad network client: seeded load outcomes on the owner's clock, shows through the viewer,
// notifications posted to the main thread.
#include "engine/sdk/AdNetwork.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/platform/Settings.h"
#include "engine/scene/World.h"

namespace cubby::sdk {

const char* ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  return "interstitial";
}

// On a miss out keeps its value, so the caller can set a default first. Matching is exact and
// case-sensitive: "nofill" is accepted, "NoFill" is not.
bool ParseAdPolicy(std::string_view text, AdPolicy& out) {
  static constexpr std::pair<std::string_view, AdPolicy> kNames[] = {
      {"rates", AdPolicy::Rates},
      {"fill", AdPolicy::Fill},
      {"nofill", AdPolicy::NoFill},
      {"display-fail", AdPolicy::DisplayFail},
      {"close-early", AdPolicy::CloseEarly},
  };
  for (const auto& [name, policy] : kNames) {
    if (name == text) {
      out = policy;
      return true;
    }
  }
  return false;
}

const char* ToString(AdPolicy policy) {
  switch (policy) {
    case AdPolicy::Rates:
      return "rates";
    case AdPolicy::Fill:
      return "fill";
    case AdPolicy::NoFill:
      return "nofill";
    case AdPolicy::DisplayFail:
      return "display-fail";
    case AdPolicy::CloseEarly:
      return "close-early";
  }
  return "rates";
}

bool IsWellFormedSdkKey(std::string_view key) {
  if (key.size() != 86) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

bool IsWellFormedAdUnitId(std::string_view id) {
  if (id.size() != 16) return false;
  return std::all_of(id.begin(), id.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// --- the automatic viewer ---------------------------------------------------------------------

std::unique_ptr<AdViewer> AdViewer::MakeDefault(World& world) {
  // Fill stays in force when the setting holds an unknown name, because ParseAdPolicy then leaves
  // policy alone.
  AdPolicy policy = AdPolicy::Fill;
  ParseAdPolicy(world.Service<Settings>().GetString("ads.policy", "fill"), policy);
  return std::make_unique<AutomaticAdViewer>(policy);
}

// Resets the state of the previous ad, so one viewer serves ad after ad. Under CloseEarly a
// 5-second ad closes at min(1, 2.5) = 1 second and a 1.2-second ad at 0.6. A negative length
// counts as 0, and the ad then ends on the next Advance.
void AutomaticAdViewer::Open(const AdShowing& ad, AdViewerEvents events) {
  open_ = true;
  watched_ = false;
  elapsed_ = 0;
  length_ = std::max(0.0, ad.seconds);
  // Closing early means before the end, whatever the ad's length.
  closeAt_ = policy_ == AdPolicy::CloseEarly ? std::min(1.0, length_ * 0.5) : length_;
  events_ = std::move(events);
}

void AutomaticAdViewer::Advance(double seconds) {
  if (!open_) return;
  elapsed_ += seconds;
  // The end is reported before the close below, even when one long step passes both, so a reward
  // is posted ahead of the hidden notification. CloseEarly is excluded by name because a single
  // large step could otherwise carry elapsed_ past length_ and grant the reward.
  if (!watched_ && policy_ != AdPolicy::CloseEarly && elapsed_ >= length_) {
    watched_ = true;
    if (events_.watchedToEnd) events_.watchedToEnd();
  }
  if (elapsed_ >= closeAt_) {
    open_ = false;
    // open_ is cleared and the callbacks are moved out before closed runs, so a handler that opens
    // the next ad at once does not have its new events_ wiped afterwards.
    AdViewerEvents events = std::move(events_);
    events_ = {};
    if (events.closed) events.closed();
  }
}

// --- the client -------------------------------------------------------------------------------

AdNetworkClient::AdNetworkClient(AdNetworkOptions options, MainThreadPoster post, AdViewer& viewer)
    : options_(std::move(options)),
      post_(std::move(post)),
      viewer_(viewer),
      alive_(std::make_shared<bool>(true)),
      random_(options_.seed) {}

AdNetworkClient::~AdNetworkClient() { *alive_ = false; }

// The flag is tested when the posted call runs, not when it is posted, which is why fn may capture
// this and references to members. That holds as long as the client is destroyed on the thread that
// runs the posted calls.
void AdNetworkClient::Deliver(std::function<void()> fn) {
  std::weak_ptr<bool> alive = alive_;
  post_([alive, fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a) fn();
  });
}

// Loads, shows and banner refreshes share one generator, so an added or removed call shifts the
// outcomes of those after it. The comparison is strict: at rate 0.9 a draw of 0.89 succeeds and
// 0.9 fails.
bool AdNetworkClient::Draw(double rate) {
  // Always one draw, so the sequence of outcomes does not depend on the rates.
  return random_.NextDouble() < rate;
}

AdNotifications& AdNetworkClient::NotificationsOf(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return Interstitial;
    case AdFormat::Rewarded:
      return Rewarded;
    case AdFormat::Banner:
      return Banner;
  }
  return Interstitial;
}

AdInfo AdNetworkClient::InfoOf(AdFormat format, const std::string& id, double revenue) const {
  AdInfo info;
  info.adUnitId = id;
  info.format = format;
  info.revenue = revenue;
  return info;
}

// initialised_ changes at once while the event is only posted, so with a well-formed key a load
// made right after this call is already accepted.
void AdNetworkClient::InitializeSdk() {
  initialised_ = IsWellFormedSdkKey(sdkKey_);
  // Says what is wrong with the key, never the key itself.
  if (!initialised_)
    Log::Warning(sdkKey_.empty() ? "ads: no SDK key is set (ads.sdkKey); ads stay off"
                                 : "ads: the SDK key (ads.sdkKey) is not 86 letters, digits, '-' "
                                   "or '_'; ads stay off");
  AdSdkConfiguration config{initialised_};
  Deliver([this, config] { OnSdkInitializedEvent.Emit(config); });
}

void AdNetworkClient::Load(AdFormat format, const std::string& id) {
  auto fail = [&](AdErrorCode code, std::string message) {
    AdError error{code, std::move(message)};
    Deliver(
        [this, format, id, error] { NotificationsOf(format).OnAdLoadFailedEvent.Emit(id, error); });
  };
  if (!initialised_) return fail(AdErrorCode::NotInitialised, "the SDK is not initialised");
  if (!IsWellFormedAdUnitId(id)) return fail(AdErrorCode::InvalidAdUnit, "malformed ad unit id");
  // Only a request that passed both checks creates an entry. The format is part of the key, so one
  // id can hold an interstitial and a rewarded ad side by side.
  Unit& unit = units_[{format, id}];
  // A repeated load raises no notification of its own: the caller hears from the load in progress,
  // or nothing when the ad is already there.
  if (unit.loading || unit.ready) return;  // one ad per unit, as the SDKs keep it
  double rate = 1.0;
  switch (options_.policy) {
    case AdPolicy::Rates:
      rate = options_.fillRate;
      break;
    case AdPolicy::NoFill:
      rate = 0.0;
      break;
    default:
      break;
  }
  // The outcome is drawn now and kept until the time runs out, so draws follow the order of the
  // load calls, not the order in which loads finish.
  unit.fills = Draw(rate);
  unit.loading = true;
  unit.remaining = std::max(0.0, options_.loadSeconds);
  // Must equal the number of units with loading set: Advance skips its scan at zero, and Idle
  // relies on it.
  ++loading_;
}

bool AdNetworkClient::IsReady(AdFormat format, const std::string& id) const {
  auto it = units_.find({format, id});
  return it != units_.end() && it->second.ready;
}

void AdNetworkClient::Show(AdFormat format, const std::string& id) {
  AdNotifications& n = NotificationsOf(format);
  auto failDisplay = [&](AdErrorCode code, std::string message) {
    AdError error{code, std::move(message)};
    AdInfo info = InfoOf(format, id, 0);
    Deliver([&n, id, error, info] { n.OnAdDisplayFailedEvent.Emit(id, error, info); });
  };
  auto it = units_.find({format, id});
  if (it == units_.end() || !it->second.ready)
    return failDisplay(AdErrorCode::NotReady, "no ad is loaded");
  // A refusal here leaves the loaded ad ready for a later show, since ready is cleared only below.
  if (showing_ || viewer_.IsOpen())
    return failDisplay(AdErrorCode::AlreadyShowing, "another ad is on screen");
  it->second.ready = false;  // an ad is shown once
  double failRate = options_.policy == AdPolicy::DisplayFail ? 1.0
                    : options_.policy == AdPolicy::Rates     ? options_.displayFailRate
                                                             : 0.0;
  // Because ready is already cleared, an ad that fails to display is used up and has to be loaded
  // again.
  if (Draw(failRate)) return failDisplay(AdErrorCode::DisplayFailed, "the ad could not be shown");

  showing_ = true;
  AdInfo info = InfoOf(format, id, options_.revenuePerImpression);
  // Posted before the viewer opens, so these two are queued ahead of a click, reward or close,
  // even if a viewer raises one from inside Open.
  Deliver([&n, id, info] {
    n.OnAdDisplayedEvent.Emit(id, info);
    n.OnAdRevenuePaidEvent.Emit(id, info);
  });
  // The viewer may outlive the client (both are world services): its calls check it is alive.
  std::weak_ptr<bool> alive = alive_;
  auto guarded = [alive](std::function<void()> fn) {
    return [alive, fn = std::move(fn)] {
      if (auto a = alive.lock(); a && *a) fn();
    };
  };
  AdViewerEvents events;
  if (format == AdFormat::Rewarded) {
    events.watchedToEnd = guarded([this, &n, id, info] {
      Deliver([&n, id, info] { n.OnAdReceivedRewardEvent.Emit(id, AdReward{}, info); });
    });
  }
  events.clicked = guarded(
      [this, &n, id, info] { Deliver([&n, id, info] { n.OnAdClickedEvent.Emit(id, info); }); });
  // showing_ is cleared at once rather than in the posted call, so the next Show is not refused
  // while the hidden notification waits. A viewer that never calls closed would leave later shows
  // failing with AlreadyShowing.
  events.closed = guarded([this, &n, id, info] {
    showing_ = false;
    Deliver([&n, id, info] { n.OnAdHiddenEvent.Emit(id, info); });
  });
  viewer_.Open(AdShowing{format, options_.adSeconds}, std::move(events));
}

void AdNetworkClient::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  if (!initialised_ || !IsWellFormedAdUnitId(adUnitId)) {
    AdError error{initialised_ ? AdErrorCode::InvalidAdUnit : AdErrorCode::NotInitialised,
                  initialised_ ? "malformed ad unit id" : "the SDK is not initialised"};
    Deliver([this, adUnitId, error] { Banner.OnAdLoadFailedEvent.Emit(adUnitId, error); });
    return;
  }
  bannerId_ = adUnitId;
  bannerCreated_ = true;
  bannerPosition_ = position;
}

void AdNetworkClient::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
  if (!bannerCreated_ || adUnitId != bannerId_) return;
  bannerColor_ = color;
  if (bannerShown_) viewer_.SetBanner(true, bannerPosition_, bannerColor_);
}

// Starts the clock at a full period: with 30 seconds, a first step of 0.5 gives 30.5, so one
// impression is due and 0.5 is left. Repeated calls return early and cannot restart the clock
// while the banner is up.
void AdNetworkClient::ShowBanner(const std::string& adUnitId) {
  if (!bannerCreated_ || adUnitId != bannerId_ || bannerShown_) return;
  bannerShown_ = true;
  viewer_.SetBanner(true, bannerPosition_, bannerColor_);
  // The first impression comes with the first fill.
  bannerClock_ = options_.bannerRefreshSeconds;
}

void AdNetworkClient::HideBanner(const std::string& adUnitId) {
  if (!bannerShown_ || adUnitId != bannerId_) return;
  bannerShown_ = false;
  viewer_.SetBanner(false, bannerPosition_, bannerColor_);
}

void AdNetworkClient::Advance(double seconds) {
  if (Idle()) return;
  if (loading_ > 0) {
    for (auto& [key, unit] : units_) {
      if (!unit.loading) continue;
      unit.remaining -= seconds;
      // With loadSeconds at 1 and steps of 0.4 the load finishes on the third step. At 0 it
      // finishes on the next Advance, not inside Load.
      if (unit.remaining > 0) continue;
      unit.loading = false;
      --loading_;
      AdFormat format = key.first;
      const std::string& id = key.second;
      AdNotifications& n = NotificationsOf(format);
      if (unit.fills) {
        unit.ready = true;
        AdInfo info = InfoOf(format, id, 0);
        Deliver([&n, id, info] { n.OnAdLoadedEvent.Emit(id, info); });
      } else {
        AdError error{AdErrorCode::NoFill, "no fill"};
        Deliver([&n, id, error] { n.OnAdLoadFailedEvent.Emit(id, error); });
      }
    }
  }
  viewer_.Advance(seconds);
  // A period of 0 or less turns impressions off; without this test the loop below would not end.
  if (bannerShown_ && options_.bannerRefreshSeconds > 0) {
    bannerClock_ += seconds;
    // A long step covers several periods: 65 seconds on a clock at 0 with a 30-second period makes
    // two draws and leaves 5. The period is taken off before the draw, so an unfilled one is spent
    // too.
    while (bannerClock_ >= options_.bannerRefreshSeconds) {
      bannerClock_ -= options_.bannerRefreshSeconds;
      double rate = options_.policy == AdPolicy::NoFill  ? 0.0
                    : options_.policy == AdPolicy::Rates ? options_.fillRate
                                                         : 1.0;
      if (!Draw(rate)) continue;
      AdInfo info = InfoOf(AdFormat::Banner, bannerId_, options_.bannerRevenuePerImpression);
      std::string id = bannerId_;
      Deliver([this, id, info] {
        Banner.OnAdLoadedEvent.Emit(id, info);
        Banner.OnAdRevenuePaidEvent.Emit(id, info);
      });
    }
  }
}

}  // namespace cubby::sdk
