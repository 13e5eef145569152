// The ready event and the forwarding to the registered controller.
#include "services/analytics/Tracker.h"

#include <utility>
#include <vector>

#include "services/analytics/TrackerController.h"

namespace cubby::services {

namespace {
struct Handler {
  uint64_t id;
  std::function<void()> fn;
};
std::vector<Handler>& ReadyHandlers() {
  static std::vector<Handler> handlers;
  return handlers;
}
uint64_t lastId = 0;
}  // namespace

bool Tracker::IsReady() {
  TrackerController* c = TrackerController::Instance();
  return c && c->backendIsReady;
}

void Tracker::LogEvent(const Feature_AD_STATUS& record) {
  if (TrackerController* c = TrackerController::Instance()) c->LogEvent(record.Properties());
}

void Tracker::LogEvent(const Feature_LEVEL_STATUS& record) {
  if (TrackerController* c = TrackerController::Instance()) c->LogEvent(record.Properties());
}

void Tracker::SetUserProperties(const USER_PROPERTIES& record) {
  if (TrackerController* c = TrackerController::Instance())
    c->SetUserProperties(record.Properties());
}

uint64_t Tracker::AddBackendReady(std::function<void()> handler) {
  ReadyHandlers().push_back({++lastId, std::move(handler)});
  return lastId;
}

void Tracker::RemoveBackendReady(uint64_t id) {
  auto& handlers = ReadyHandlers();
  for (auto it = handlers.begin(); it != handlers.end(); ++it) {
    if (it->id == id) {
      handlers.erase(it);
      return;
    }
  }
}

void Tracker::NotifyBackendReadyEvent() {
  // Emptied before the calls, so a handler that subscribes again waits for a raise that never
  // comes, as a one-shot event should.
  std::vector<Handler> handlers;
  handlers.swap(ReadyHandlers());
  for (Handler& h : handlers)
    if (h.fn) h.fn();
}

void Tracker::ResetForTesting() { ReadyHandlers().clear(); }

}  // namespace cubby::services
