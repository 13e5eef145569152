// Facts about and services of the device the game runs on: a stable id, network reachability,
// opening links in the system's browser, and short toast messages.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cubby {

class World;

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

enum class OpenUrlStatus {
  Opened,         // the opener was started (whether a browser then shows it is its business)
  RefusedScheme,  // not http, https, mailto or market
  Malformed,      // empty, no scheme, nothing after it, or holding spaces or control characters
  LaunchFailed,   // the opener could not be started (e.g. xdg-open is not installed)
};

// The device of one session, a world service (world.Service<Device>()): by default the real one,
// keeping its id in the world's data folder. Its calls are virtual so a test can provide a
// scripted device.
class Device {
 public:
  // The device whose id lives in dataFolder.
  explicit Device(std::string dataFolder);
  virtual ~Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  // The world's device when none was provided: the real one, of world.Service<DataFolder>(),
  // reporting the reachability the setting "device.reachability" forces, if any.
  static std::unique_ptr<Device> MakeDefault(World& world);

  // A stable id for this installation: 32 lowercase hex digits (128 random bits from the
  // system's random source) generated on first use and kept in the data folder's file
  // "device_id". A missing or damaged file gets a fresh id (a damaged one with a warning); when
  // the folder cannot be written the id lasts for this run only (with a warning). Kept after the
  // first call.
  virtual std::string Id();
  // The same, for an explicit folder and without keeping it (tests and tools).
  static std::string LoadOrCreateId(const std::string& folder);

  // Linux: ViaLocalArea when any interface other than loopback is up and has an IPv4 or IPv6
  // address; ViaCarrier when the only such interfaces are mobile-broadband ones (wwan*, rmnet*,
  // ppp*, ccmni*); NotReachable otherwise. Asks the system on every call.
  virtual NetworkReachability Reachability();
  // From now on Reachability answers r without asking the system (nullopt: ask again).
  void ForceReachability(std::optional<NetworkReachability> r) { forcedReachability_ = r; }

  // Opens url with the desktop's opener (xdg-open), started directly with an argument array, so
  // no shell ever sees the text. Only http, https, mailto and market links are accepted. Does not
  // wait for the opener; it is reaped in the background.
  virtual OpenUrlStatus OpenURL(std::string_view url);

  // What OpenURL runs: receives the argument vector (argv[0] is the program) and returns 0 on a
  // successful start or an errno value. Tests replace it so no browser is launched; passing an
  // empty function restores the real one.
  using Launcher = std::function<int(const std::vector<std::string>& argv)>;
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

  // A short message for the player: logs it and emits the event "toast" {"text": text}. On
  // Android it also shows the system toast; elsewhere the game's UI draws it.
  virtual void ShowToast(std::string_view text);

 private:
  std::string folder_;
  std::optional<std::string> id_;
  std::optional<NetworkReachability> forcedReachability_;
  Launcher launcher_;
};

const char* ToString(NetworkReachability r);
// "none", "carrier", "local" (the setting device.reachability); false for anything else.
bool ParseReachability(std::string_view text, NetworkReachability& out);
const char* ToString(OpenUrlStatus s);

}  // namespace cubby
