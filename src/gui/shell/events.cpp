/*
 * Keeps the page's subscriptions in a map from subscription id to event name and callback id, and
 * delivers an event by evaluating a script in the view once for each matching subscriber.
 */
#include "gui/shell/events.hpp"

namespace veltrane::gui::shell {

// Ids start at 1 and only grow, so one is never given out twice, even after clear().
std::uint64_t EventRegistry::listen(std::string event, std::uint64_t handler) {
  const auto id = next_id_++;
  listeners_.emplace(id, Listener{std::move(event), handler});
  return id;
}

// The event name must match too; an unknown id, or an id listening to another event, is left
// alone.
void EventRegistry::unlisten(std::string_view event, std::uint64_t id) {
  const auto found = listeners_.find(id);
  if (found != listeners_.end() && found->second.event == event) listeners_.erase(found);
}

void EventRegistry::emit(std::string_view event, const nlohmann::ordered_json& payload) const {
  for (const auto& [id, listener] : listeners_) {
    if (listener.event != event) continue;
    const nlohmann::ordered_json message = {{"event", event}, {"id", id}, {"payload", payload}};
    // ASCII-only JSON is a valid script expression in every engine.
    const std::string script =
        "window.__darideDeliver(" + std::to_string(listener.handler) + ", " +
        message.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace) + ")";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  }
}

}  // namespace veltrane::gui::shell
