// The tracker's scene component: registration, the back-end's dependency check, the conversion of
// records to events and the sending.
#include "services/analytics/TrackerController.h"

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/sdk/SdkSystems.h"
#include "services/analytics/Tracker.h"

namespace cubby::services {

// _null holds the text that the records' enumerations give for their NONE member, so LogEvent can
// recognise a field nobody filled in.
TrackerController::TrackerController() : _null("NONE") {}

// The kept reference answers first; the world is searched only when it is empty. That search can
// register a controller whose Awake has not run yet.
TrackerController* TrackerController::Instance() {
  if (TrackerController* c = _instance.Get()) return c;
  World* world = World::CurrentOrNull();
  if (!world) return nullptr;
  _instance = world->FindObjectOfType<TrackerController>();
  return _instance.Get();
}

void TrackerController::ResetForTesting() { _instance = nullptr; }

void TrackerController::Awake() {
  // Instance may already have stored this very component, so only a different registered
  // controller makes this one a duplicate. A duplicate leaves with registered_ still false, which
  // turns its Start and OnDestroy into no-ops.
  if (TrackerController* other = _instance.Get(); other && other != this) {
    world().Destroy(gameObject());
    return;
  }
  _instance = this;
  registered_ = true;
  sdk::AnalyticsSystem::Of(world()).client().SetUserId(world().Service<Device>().Id());
  world().DontDestroyOnLoad(gameObject());
}

void TrackerController::Start() {
  if (!registered_) return;
  // The answer may arrive after the component is gone, so the callback holds a Ref and looks the
  // controller up again instead of capturing this.
  Ref<TrackerController> self(this);
  sdk::AnalyticsSystem::Of(world()).client().CheckDependencies([self](bool available) {
    TrackerController* c = self.Get();
    if (!c) return;
    if (available) {
      // The flag goes up before the event is raised: a ready handler that logs at once would
      // otherwise have its event dropped by LogEvent.
      c->backendIsReady = true;
      Tracker::NotifyBackendReadyEvent();
      return;
    }
    Log::Error(
        "analytics: the back-end's dependency check failed (status: unavailable); "
        "no analytics this run");
    Log::Error("remote configuration failed: it starts only once analytics is ready");
  });
}

void TrackerController::OnDestroy() {
  // Only the registered controller clears the reference, so destroying a duplicate leaves the live
  // one in place.
  if (registered_ && _instance.Get() == this) _instance = nullptr;
}

void TrackerController::LogEvent(const std::vector<RecordProperty>& properties) {
  if (!backendIsReady) return;
  // The two lists are members and still hold the previous event, so both are emptied first. They
  // then grow together, keeping a name and its value at the same index.
  parameterName.clear();
  parameterValue.clear();
  for (const RecordProperty& p : properties) {
    if (!p.text) continue;
    if (*p.text == _null) continue;
    parameterName.emplace_back(p.name);
    parameterValue.push_back(*p.text);
  }
  if (parameterValue.empty()) return;
  std::vector<sdk::EventParameter> parameters;
  // Index 0 is the event's name, so parameters start at 1. A level record with _start and level 3
  // becomes the event "level_status" with action_name "_start" and level "3".
  for (size_t i = 1; i < parameterValue.size(); ++i)
    parameters.push_back({parameterName[i], parameterValue[i]});
  Send(parameterValue[0], parameters);
}

void TrackerController::SetUserProperties(const std::vector<RecordProperty>& properties) {
  // Both of the first two entries are read below, so a shorter list is refused. An absent text is
  // sent as an empty string, not skipped as in LogEvent.
  if (!backendIsReady || properties.size() < 2) return;
  std::string name = properties[0].text.value_or("");
  std::string value = properties[1].text.value_or("");
  sdk::AnalyticsSystem::Of(world()).client().SetUserProperty(name, value);
  EventLog::Emit("analytics_user_property", Json{{"name", name}, {"value", value}});
}

void TrackerController::Send(std::string_view name,
                             const std::vector<sdk::EventParameter>& parameters) {
  SendAnalyticsEvent(world(), name, parameters);
}

void SendAnalyticsEvent(World& world, std::string_view name,
                        const std::vector<sdk::EventParameter>& parameters) {
  sdk::AnalyticsSystem::Of(world).client().LogEvent(name, parameters);
  Json params = Json::array();
  for (const sdk::EventParameter& p : parameters) {
    // A parameter that is not text must hold a double, since std::get throws for any other
    // alternative.
    if (const auto* text = std::get_if<std::string>(&p.value))
      params.push_back(Json::array({p.name, *text}));
    else
      params.push_back(Json::array({p.name, std::get<double>(p.value)}));
  }
  EventLog::Emit("analytics", Json{{"name", std::string(name)}, {"params", params}});
}

}  // namespace cubby::services
