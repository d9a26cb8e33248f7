#include "gui/dispatch_command.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "gui/commands/command_arguments.hpp"
#include "gui/commands/decrypt_file.hpp"
#include "gui/commands/get_file_info.hpp"

namespace veltrane::gui {
namespace {

struct Command {
  std::string_view name;
  Reply (*run)(const CommandArguments& arguments);
};

constexpr std::array kCommands{
    Command{"decrypt_file", &decrypt_file_command},
    Command{"get_file_info", &get_file_info_command},
};

Reply run_command(const Command& command, std::string_view arguments_text) {
  const auto arguments = CommandArguments::parse(command.name, arguments_text);
  if (!arguments) return {false, arguments.error()};
  return command.run(*arguments);
}

}  // namespace

bool dispatch_command(CommandRequest& request, const TaskRunner& run) {
  const auto* command = std::ranges::find(kCommands, request.name, &Command::name);
  if (command == kCommands.end()) return false;
  run([command, arguments = std::move(request.arguments), respond = std::move(request.respond)] {
    respond(run_command(*command, arguments));
  });
  return true;
}

}  // namespace veltrane::gui
