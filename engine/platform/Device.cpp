// Device id, reachability from the interface list, the link opener and toasts.
#include "engine/platform/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>
#include <thread>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device_internal.h"
#include "engine/platform/Settings.h"
#include "engine/scene/World.h"

#if defined(__ANDROID__)
#include <SDL_system.h>
#endif

// Supplies a session with a device id, network reachability, link opening and toasts. The rules
// that need no system call are plain functions in device_detail, and the Device methods feed them:
// Reachability turns getifaddrs records into InterfaceInfo for Classify, OpenURL starts nothing
// until CheckUrl passes, and LoadOrCreateId takes a stored id only if IsValidId accepts it. A
// forced reachability or a replaced launcher short-circuits the system call behind it. The opener
// is spawned with environ, so it sees this process's environment.
extern char** environ;

namespace cubby {

namespace device_detail {

// One usable interface that is not mobile settles the answer at once, while a mobile one is only
// remembered because a better one may follow: wwan0 then eth0, both up with addresses, gives
// ViaLocalArea.
NetworkReachability Classify(const std::vector<InterfaceInfo>& interfaces) {
  bool carrier = false;
  for (const InterfaceInfo& i : interfaces) {
    if (!i.up || i.loopback || !i.hasAddress) continue;
    bool mobile = false;
    // rfind from position 0 can match only at the start, so "ppp0" is mobile and "xppp0" is not.
    for (const char* prefix : {"wwan", "rmnet", "ppp", "ccmni"})
      if (i.name.rfind(prefix, 0) == 0) mobile = true;
    if (!mobile) return NetworkReachability::ViaLocalArea;
    carrier = true;
  }
  return carrier ? NetworkReachability::ViaCarrier : NetworkReachability::NotReachable;
}

// Opened here means only that the link passed; nothing has been started yet.
OpenUrlStatus CheckUrl(std::string_view url) {
  if (url.empty()) return OpenUrlStatus::Malformed;
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up are negative and would fall under the 0x20 test;
    // the cast lets UTF-8 text through.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return OpenUrlStatus::Malformed;
  }
  size_t colon = url.find(':');
  // A scheme starts with a letter; that also keeps an option-like "-..." away from the opener.
  if (colon == std::string_view::npos || !std::isalpha(static_cast<unsigned char>(url[0])))
    return OpenUrlStatus::Malformed;
  std::string scheme;
  for (char c : url.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return OpenUrlStatus::Malformed;
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https" || scheme == "market") {
    // A host (or market's path) must follow the "//".
    if (rest.size() <= 2 || rest.substr(0, 2) != "//") return OpenUrlStatus::Malformed;
    return OpenUrlStatus::Opened;
  }
  if (scheme == "mailto") return rest.empty() ? OpenUrlStatus::Malformed : OpenUrlStatus::Opened;
  return OpenUrlStatus::RefusedScheme;
}

// Only one newline is dropped: 32 digits plus "\n" pass, a second newline fails. Upper-case digits
// fail too, as NewId never writes them.
bool IsValidId(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.size() != 32) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace device_detail

namespace {

// Four 32-bit words of eight nibbles give the 32 digits IsValidId demands; the two must agree or a
// saved id would be rejected on the next run. The lowest nibble comes first, so 0x12345678 adds
// "87654321".
std::string NewId() {
  std::random_device source;  // reads the kernel's random source on Linux
  static const char* kHex = "0123456789abcdef";
  std::string id;
  for (int word = 0; word < 4; ++word) {
    uint32_t bits = source();
    for (int nibble = 0; nibble < 8; ++nibble) id += kHex[(bits >> (nibble * 4)) & 0xf];
  }
  return id;
}

// Returns 0 or an error number, which posix_spawnp hands back directly. args must begin with the
// program name; the pointers in argv borrow its strings, which outlive the spawn call.
int SpawnDetached(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int err = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (err != 0) return err;
  // The opener may live as long as the browser it starts; reap it off the main thread.
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait; giving up then would leave the finished child a zombie
    // while the game runs.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 0;
}

}  // namespace

Device::Device(std::string dataFolder) : folder_(std::move(dataFolder)) {}

std::unique_ptr<Device> Device::MakeDefault(World& world) {
  auto device = std::make_unique<Device>(world.Service<DataFolder>().Path());
  std::string forced = world.Service<Settings>().GetString("device.reachability");
  if (!forced.empty()) {
    NetworkReachability r;
    if (ParseReachability(forced, r))
      device->ForceReachability(r);
    else
      Log::Warning(
          "settings: device.reachability: expected \"none\", \"carrier\" or \"local\"; "
          "asking the system");
  }
  return device;
}

// Matches exactly, case included, and leaves out untouched when it returns false.
bool ParseReachability(std::string_view text, NetworkReachability& out) {
  if (text == "none")
    out = NetworkReachability::NotReachable;
  else if (text == "carrier")
    out = NetworkReachability::ViaCarrier;
  else if (text == "local")
    out = NetworkReachability::ViaLocalArea;
  else
    return false;
  return true;
}

std::string Device::LoadOrCreateId(const std::string& folder) {
  std::string path = folder + "/device_id";
  std::string text;
  if (ReadTextFile(path, text)) {
    // Cuts off the newline IsValidId tolerates.
    if (device_detail::IsValidId(text)) return text.substr(0, 32);
    Log::Warning("device: " + path + " does not hold a valid id; making a new one");
  }
  std::string id = NewId();
  std::string error;
  // The folder has to exist before the file can be written; if creating it fails the write is
  // skipped, so error describes the first failure.
  if (!DataFolder::MakeDirectories(folder, &error) ||
      !WriteFileAtomically(path, id + "\n", &error)) {
    Log::Warning("device: cannot keep the device id (" + error + "); it lasts for this run only");
  }
  return id;
}

// Keeping the id matters most when it could not be saved: without id_, each call would then
// generate a different one.
std::string Device::Id() {
  if (!id_) id_ = LoadOrCreateId(folder_);
  return *id_;
}

NetworkReachability Device::Reachability() {
  if (forcedReachability_) return *forcedReachability_;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  std::vector<device_detail::InterfaceInfo> interfaces;
  // An interface appears once per address record, so eth0 with IPv4 and IPv6 yields two entries,
  // which Classify handles as they come.
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    device_detail::InterfaceInfo info;
    info.name = a->ifa_name ? a->ifa_name : "";
    info.up = (a->ifa_flags & IFF_UP) != 0;
    info.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
    // ifa_addr can be null, and records of other address families do not count as an address.
    info.hasAddress =
        a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
    interfaces.push_back(std::move(info));
  }
  ::freeifaddrs(list);
  return device_detail::Classify(interfaces);
}

OpenUrlStatus Device::OpenURL(std::string_view url) {
  OpenUrlStatus check = device_detail::CheckUrl(url);
  if (check != OpenUrlStatus::Opened) {
    Log::Warning("device: not opening link (" + std::string(ToString(check)) + ")");
    return check;
  }
  std::vector<std::string> argv = {"xdg-open", std::string(url)};
  int err = launcher_ ? launcher_(argv) : SpawnDetached(argv);
  // Zero says only that the opener started; SpawnDetached collects its exit status without looking
  // at it.
  if (err != 0) {
    Log::Warning("device: cannot start xdg-open: " + std::string(std::strerror(err)));
    return OpenUrlStatus::LaunchFailed;
  }
  return OpenUrlStatus::Opened;
}

// The log line and event come first, so they happen even if the Android toast fails.
void Device::ShowToast(std::string_view text) {
  Log::Info("toast: " + std::string(text));
  EventLog::Emit("toast", Json{{"text", std::string(text)}});
#if defined(__ANDROID__)
  // The system toast, short length, default place. SDL posts it to the activity's UI thread,
  // which is the only thread Android lets show one.
  const std::string message(text);
  if (SDL_AndroidShowToast(message.c_str(), 0, -1, 0, 0) != 0)
    Log::Warning("device: the system toast could not be shown: " + std::string(SDL_GetError()));
#endif
}

const char* ToString(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable:
      return "NotReachable";
    case NetworkReachability::ViaCarrier:
      return "ViaCarrier";
    case NetworkReachability::ViaLocalArea:
      return "ViaLocalArea";
  }
  // Reached only by a value outside the enumerators.
  return "NotReachable";
}

const char* ToString(OpenUrlStatus s) {
  switch (s) {
    case OpenUrlStatus::Opened:
      return "opened";
    case OpenUrlStatus::RefusedScheme:
      return "scheme not allowed";
    case OpenUrlStatus::Malformed:
      return "malformed link";
    case OpenUrlStatus::LaunchFailed:
      return "launch failed";
  }
  return "malformed link";
}

}  // namespace cubby
