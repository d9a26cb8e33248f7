// Calling the page's commands as the shell does, without a window: the arguments' JSON text
// parsed once, the call routed by name through the application's table, its one reply
// collected.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "gui/commands/command_table.hpp"
#include "gui/shell/app_command.hpp"

namespace guitest {

using veltrane::gui::shell::Reply;

// Runs each task at once on the calling thread.
void run_inline(std::function<void()> task);

// Hands the call to the application's table as the shell's channel does, its task to `run`;
// answers whether a command took it. Arguments that are not one JSON object are answered
// with the shell's rejection at once.
bool dispatch(std::string_view command, std::string_view arguments,
              const veltrane::gui::shell::Responder& respond,
              const veltrane::gui::shell::TaskRunner& run);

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
