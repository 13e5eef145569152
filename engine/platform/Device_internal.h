// Private detail of Device: the pure rules behind reachability, link checks and the id file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Device.h"

namespace cubby::device_detail {

struct InterfaceInfo {
  std::string name;
  bool up = false;
  bool loopback = false;
  bool hasAddress = false;  // an IPv4 or IPv6 address
};

// Reachability from a list of interfaces (one entry per address record, as getifaddrs gives).
NetworkReachability Classify(const std::vector<InterfaceInfo>& interfaces);

// Whether url may be handed to the opener, and why not.
OpenUrlStatus CheckUrl(std::string_view url);

// Whether text (one line, trailing newline allowed) is a well-formed id.
bool IsValidId(std::string_view text);

}  // namespace cubby::device_detail
