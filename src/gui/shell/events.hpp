// Window events for the page: subscriptions by event name, delivered to the page's
// callbacks.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace veltrane::gui::shell {

class EventRegistry {
 public:
  explicit EventRegistry(WebKitWebView* view) : view_(view) {}

  // Subscribes the page's callback `handler` (an id from transformCallback) to `event` and
  // answers the subscription's id.
  std::uint64_t listen(std::string event, std::uint64_t handler);
  void unlisten(std::string_view event, std::uint64_t id);
  // Forgets every subscription: the page that made them is gone.
  void clear() { listeners_.clear(); }

  // Calls each subscriber of `event` with {event, id, payload}.
  void emit(std::string_view event, const nlohmann::ordered_json& payload) const;

 private:
  struct Listener {
    std::string event;
    std::uint64_t handler;
  };
  WebKitWebView* view_;
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, Listener> listeners_;
};

}  // namespace veltrane::gui::shell
