// The `get_file_info` command: what a document is, without a password.
#pragma once

#include <expected>
#include <string>

#include "gui/commands/command_arguments.hpp"
#include "gui/commands/file_info_result.hpp"
#include "gui/shell/app_command.hpp"

namespace veltrane::gui {

// The summary of the .cry at `file_path`, or of the one .cry inside the .zip there (taken out
// into a new folder under the user's temporary directory, which stays). On failure, the
// English text that rejects the call: "File not found", "Invalid ZIP file", "Failed to extract
// .cry from ZIP: …" or "Failed to parse .cry file: …".
std::expected<FileInfoResult, std::string> get_file_info(const std::string& file_path);

// Reads `filePath`, then answers the result record or the failure's text.
shell::CommandResult get_file_info_command(const CommandArguments& arguments);

}  // namespace veltrane::gui
