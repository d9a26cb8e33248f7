// Calling the page's commands as the shell does, without a window: a request with JSON
// arguments through dispatch_command, its one reply collected.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "gui/dispatch_command.hpp"

namespace guitest {

using veltrane::gui::Reply;

// Runs each task at once on the calling thread.
void run_inline(std::function<void()> task);

// The reply to `command` with `arguments` as their JSON text; fails the test unless the
// command was handled and answered exactly once.
Reply call_text(std::string_view command, std::string_view arguments);
Reply call(std::string_view command, const nlohmann::json& arguments);

// Points TMPDIR at `folder` for the object's lifetime, then back at what it was.
class TmpdirOverride {
 public:
  explicit TmpdirOverride(const std::string& folder);
  ~TmpdirOverride();
  TmpdirOverride(const TmpdirOverride&) = delete;
  TmpdirOverride& operator=(const TmpdirOverride&) = delete;

 private:
  std::optional<std::string> previous_;
};

// The parsed result of a call that must resolve.
nlohmann::json resolved(const Reply& reply);

}  // namespace guitest
