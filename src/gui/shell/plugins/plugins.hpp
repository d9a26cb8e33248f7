// The shell's own commands for the page, named "plugin:NAME|COMMAND".
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <string_view>

#include "gui/shell/app_command.hpp"
#include "gui/shell/events.hpp"

namespace veltrane::gui::shell {

// What a plugin command may reach of the window that called it.
struct PluginContext {
  GtkWindow* window;
  EventRegistry& events;
};

// Runs on the main loop; answers through `respond`, at once or later.
using PluginCommand = void (*)(const Arguments& args, PluginContext& context,
                               const Responder& respond);

// The command registered under `name` (compared byte for byte), or nothing.
std::optional<PluginCommand> find_plugin_command(std::string_view name);

// The commands, one file per plugin.
void app_version(const Arguments& args, PluginContext& context, const Responder& respond);
void dialog_open(const Arguments& args, PluginContext& context, const Responder& respond);
void event_listen(const Arguments& args, PluginContext& context, const Responder& respond);
void event_unlisten(const Arguments& args, PluginContext& context, const Responder& respond);
void opener_reveal_item_in_dir(const Arguments& args, PluginContext& context,
                               const Responder& respond);
void shell_open(const Arguments& args, PluginContext& context, const Responder& respond);

// The text that rejects a call whose argument `key` is missing or not `expected`.
std::string plugin_argument_error(std::string_view command, std::string_view key,
                                  std::string_view expected);

}  // namespace veltrane::gui::shell
