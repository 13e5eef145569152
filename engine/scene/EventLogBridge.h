// The one way typed events reach the event log: a component that owns (or watches) signals
// declares which of them automation and tools should see, under which event name and fields.
// Components never talk through the event log; it is an output for tests and tools only.
//
//   class CoinManager : public Component {
//     Signal<int, int> collected;  // coin id, total
//     EventLogBridge log_;
//     void Awake() override { log_.Forward(collected, "coin_collected", {"coin", "total"}); }
//   };
//   // collected.Emit(4, 12) writes {"event":"coin_collected","coin":4,"total":12}
//
// Forwarding stops when the bridge is destroyed (with its component) or Clear()ed; a signal that
// goes first simply stops sending.
#pragma once

#include <array>
#include <concepts>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/Signal.h"

namespace cubby {

class EventLogBridge {
 public:
  EventLogBridge() = default;
  EventLogBridge(const EventLogBridge&) = delete;
  EventLogBridge& operator=(const EventLogBridge&) = delete;

  // Writes every event of signal as name {fields[0]: value0, fields[1]: value1, ...}; each value
  // must convert to Json (numbers, text, booleans, Json itself).
  template <typename... Args>
  void Forward(Signal<Args...>& signal, std::string name,
               std::array<const char*, sizeof...(Args)> fields) {
    subscriptions_.push_back(
        signal.Subscribe([name = std::move(name), fields](const Args&... values) {
          Json out = Json::object();
          [[maybe_unused]] size_t i = 0;
          ((out[fields[i++]] = Json(values)), ...);
          EventLog::Emit(name, out);
        }));
  }

  // Writes every event of signal as name with the fields toFields(values...) returns (a JSON
  // object; for values that need shaping, such as vectors or enums).
  template <typename... Args, typename F>
  requires std::invocable<F&, const Args&...>
  void Forward(Signal<Args...>& signal, std::string name, F toFields) {
    subscriptions_.push_back(signal.Subscribe(
        [name = std::move(name), toFields = std::move(toFields)](const Args&... values) mutable {
          EventLog::Emit(name, Json(toFields(values...)));
        }));
  }

  // Stops every forward.
  void Clear() { subscriptions_.clear(); }
  size_t forwardCount() const { return subscriptions_.size(); }

 private:
  std::vector<Subscription> subscriptions_;
};

}  // namespace cubby
