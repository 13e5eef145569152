// Facts about and services of the device the game runs on: a stable id, network reachability,
// opening links in the system's browser, and short toast messages.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cubby {

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

enum class OpenUrlStatus {
  Opened,         // the opener was started (whether a browser then shows it is its business)
  RefusedScheme,  // not http, https, mailto or market
  Malformed,      // empty, no scheme, nothing after it, or holding spaces or control characters
  LaunchFailed,   // the opener could not be started (e.g. xdg-open is not installed)
};

class Device {
 public:
  // A stable id for this installation: 32 lowercase hex digits (128 random bits from the
  // system's random source) generated on first use and kept in the data folder's file
  // "device_id". A missing or damaged file gets a fresh id (a damaged one with a warning); when
  // the folder cannot be written the id lasts for this run only (with a warning). Cached after the
  // first call.
  static std::string Id();
  // The same, for an explicit folder and without the cache (tests and tools).
  static std::string LoadOrCreateId(const std::string& folder);

  // Linux: ViaLocalArea when any interface other than loopback is up and has an IPv4 or IPv6
  // address; ViaCarrier when the only such interfaces are mobile-broadband ones (wwan*, rmnet*,
  // ppp*, ccmni*); NotReachable otherwise. Asks the system on every call.
  static NetworkReachability Reachability();

  // Opens url with the desktop's opener (xdg-open), started directly with an argument array, so
  // no shell ever sees the text. Only http, https, mailto and market links are accepted. Does not
  // wait for the opener; it is reaped in the background.
  static OpenUrlStatus OpenURL(std::string_view url);

  // What OpenURL runs: receives the argument vector (argv[0] is the program) and returns 0 on a
  // successful start or an errno value. Tests replace it so no browser is launched; passing an
  // empty function restores the real one.
  using Launcher = std::function<int(const std::vector<std::string>& argv)>;
  static void SetLauncher(Launcher launcher);

  // Shows a short message to the player: logs it and emits the event "toast" {"text": text},
  // which the UI draws.
  static void ShowToast(std::string_view text);
};

const char* ToString(NetworkReachability r);
const char* ToString(OpenUrlStatus s);

}  // namespace cubby
