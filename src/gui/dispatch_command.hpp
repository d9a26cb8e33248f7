// The page's application commands: routing by name, reading the arguments, the replies.
#pragma once

#include <functional>
#include <string>

#include "gui/commands/command_reply.hpp"

namespace veltrane::gui {

// Answers the page exactly once, from whichever thread finishes the work.
using Responder = std::function<void(Reply)>;

struct CommandRequest {
  std::string name;
  std::string arguments;  // one JSON object, as the page sent it
  Responder respond;
};

// Runs blocking work off the main thread (the worker pool; tests may run it inline).
using TaskRunner = std::function<void(std::function<void()>)>;

// If `request` names one of the application's commands ("decrypt_file", "get_file_info",
// compared byte for byte), moves it into a task on `run` and answers true at once; the task
// reads the arguments, runs the command and answers. Otherwise leaves it alone and answers
// false: the shell then rejects the call as not found.
bool dispatch_command(CommandRequest& request, const TaskRunner& run);

}  // namespace veltrane::gui
