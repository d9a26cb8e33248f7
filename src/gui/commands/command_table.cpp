#include "gui/commands/command_table.hpp"

#include <array>
#include <string_view>

#include "gui/commands/command_arguments.hpp"
#include "gui/commands/decrypt_file.hpp"
#include "gui/commands/get_file_info.hpp"

namespace veltrane::gui {
namespace {

struct Command {
  std::string_view name;
  shell::CommandResult (*run)(const CommandArguments& arguments);
};

constexpr std::array kCommands{
    Command{"decrypt_file", &decrypt_file_command},
    Command{"get_file_info", &get_file_info_command},
};

}  // namespace

shell::CommandTable application_commands() {
  shell::CommandTable table;
  for (const Command& command : kCommands) {
    table.push_back(
        {.name = std::string(command.name), .run = [command](const shell::Arguments& arguments) {
           return command.run(CommandArguments(command.name, arguments));
         }});
  }
  return table;
}

}  // namespace veltrane::gui
