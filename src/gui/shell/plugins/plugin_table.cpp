#include <algorithm>
#include <array>
#include <utility>

#include "gui/shell/plugins/plugins.hpp"

namespace veltrane::gui::shell {
namespace {

constexpr std::array<std::pair<std::string_view, PluginCommand>, 6> kPluginCommands = {{
    {"plugin:app|version", app_version},
    {"plugin:dialog|open", dialog_open},
    {"plugin:event|listen", event_listen},
    {"plugin:event|unlisten", event_unlisten},
    {"plugin:opener|reveal_item_in_dir", opener_reveal_item_in_dir},
    {"plugin:shell|open", shell_open},
}};

}  // namespace

std::optional<PluginCommand> find_plugin_command(std::string_view name) {
  const auto found =
      std::ranges::find(kPluginCommands, name, &decltype(kPluginCommands)::value_type::first);
  if (found == kPluginCommands.end()) return std::nullopt;
  return found->second;
}

std::string plugin_argument_error(std::string_view command, std::string_view key,
                                  std::string_view expected) {
  return "invalid argument `" + std::string(key) + "` for command `" + std::string(command) +
         "`: expected " + std::string(expected);
}

}  // namespace veltrane::gui::shell
