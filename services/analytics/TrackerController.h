// The scene component that turns event records into analytics events once the back-end reports
// its dependencies usable. One per run: a later one destroys its own object. Before readiness,
// and for the whole run after a failed check, everything it is asked to send is dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/sdk/Analytics.h"
#include "services/analytics/EventRecords.h"

namespace cubby::services {

class TrackerController : public Component {
 public:
  TrackerController();

  // The registered controller; else the first one among the loaded objects of the current world
  // (kept for later reads); null when there is none. Never makes one.
  static TrackerController* Instance();

  bool backendIsReady = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The conversion: properties in order, absent or "NONE" values left out; the first collected
  // text names the event, the rest are its text parameters. Nothing while not ready.
  void LogEvent(const std::vector<RecordProperty>& properties);
  // The first property's text names the user property, the second is its value ("NONE" is not
  // filtered here). Nothing while not ready.
  void SetUserProperties(const std::vector<RecordProperty>& properties);

  // Sends one event now, without the readiness check, and records it in the event log as
  // "analytics" {name, params}.
  void Send(std::string_view name, const std::vector<sdk::EventParameter>& parameters);

  // Forgets the registered controller (tests).
  static void ResetForTesting();

 private:
  static inline Ref<TrackerController> _instance;
  std::string _null;
  // Scratch of the conversion, shared by every event (conversions never overlap).
  std::vector<std::string> parameterName, parameterValue;
  bool registered_ = false;
};

// Sends one analytics event on world's client and records it in the event log as "analytics"
// {name, params: [[name, value], ...]} in parameter order.
void SendAnalyticsEvent(World& world, std::string_view name,
                        const std::vector<sdk::EventParameter>& parameters);

}  // namespace cubby::services
