// The `decrypt_file` command: the document at a path, decrypted into a new file beside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gui/commands/command_arguments.hpp"
#include "gui/commands/decrypt_result.hpp"
#include "gui/shell/app_command.hpp"

namespace veltrane::gui {

// Decrypts the .cry at `file_path`, or the one .cry inside the .zip there, with `password`.
// The plaintext goes to `output_path` when given, else beside the input under the name part
// of the document's `fileName`; a taken name is never replaced but numbered (report-1.pdf).
// The file appears under its name only once it holds the whole plaintext: a failure leaves
// no output at all. Never fails: a failure is a result with its code and message.
DecryptResult decrypt_file(const std::string& file_path, std::string_view password,
                           const std::optional<std::string>& output_path);

// Reads `filePath`, `password` (kept in wiped memory) and `outputPath` (a string, null or
// absent) and answers the result record; a refused argument rejects the call and nothing runs.
shell::CommandResult decrypt_file_command(const CommandArguments& arguments);

}  // namespace veltrane::gui
