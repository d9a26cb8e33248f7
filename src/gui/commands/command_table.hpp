// The application's commands for the page, by name: the table the shell routes calls by.
#pragma once

#include "gui/shell/app_command.hpp"

namespace veltrane::gui {

// "decrypt_file" and "get_file_info". Each reads its arguments from the call's object, then
// answers its result record, or the text that rejects the call.
shell::CommandTable application_commands();

}  // namespace veltrane::gui
