#include "gui/shell/app_command.hpp"

#include <algorithm>
#include <utility>

namespace veltrane::gui::shell {

std::expected<Arguments, std::string> parse_arguments(std::string_view command,
                                                      std::string_view text) {
  Arguments arguments = Arguments::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!arguments.is_object()) {
    return std::unexpected("invalid arguments for command `" + std::string(command) +
                           "`: expected a JSON object");
  }
  return arguments;
}

bool run_app_command(const CommandTable& table, std::string_view name, Arguments arguments,
                     const Responder& respond, const TaskRunner& run) {
  const auto command = std::ranges::find(table, name, &AppCommand::name);
  if (command == table.end()) return false;
  run([run_command = command->run, arguments = std::move(arguments), respond] {
    auto result = run_command(arguments);
    respond(result ? Reply{.resolved = true, .text = compact_json_text(*result)}
                   : Reply{.resolved = false, .text = std::move(result.error())});
  });
  return true;
}

std::string compact_json_text(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace veltrane::gui::shell
