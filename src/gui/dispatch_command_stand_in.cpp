// Until the application's commands are built, both names are routed and answer a refusal.
#include "gui/dispatch_command.hpp"

namespace veltrane::gui {

bool dispatch_command(CommandRequest& request, const TaskRunner& run) {
  if (request.name != "decrypt_file" && request.name != "get_file_info") return false;
  run([respond = std::move(request.respond)] {
    respond({.resolved = false, .text = "this build does not include the desktop commands"});
  });
  return true;
}

}  // namespace veltrane::gui
