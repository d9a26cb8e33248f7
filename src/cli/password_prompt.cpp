#include "cli/password_prompt.hpp"

#include "cli/password_line.hpp"
#include "platform/console.hpp"
#include "platform/terminal.hpp"

namespace veltrane::cli {

std::expected<ostrak::SecretText, CliError> prompt_for_password() {
  // The prompt goes out unbuffered: failing to write it is failing to flush it.
  auto flushed = platform::flush_stdout();
  if (flushed) flushed = platform::write_stdout_checked("Enter password: ");
  if (!flushed) return std::unexpected(CliError("Failed to flush stdout", flushed.error()));
  auto line = platform::read_hidden_terminal_line();
  if (!line) return std::unexpected(CliError("Failed to read password", line.error()));
  platform::write_stdout("\n");  // Enter was not echoed
  auto password = password_from_line(std::move(*line));
  if (!password) return std::unexpected(CliError("Failed to read password", password.error()));
  return std::move(*password);
}

}  // namespace veltrane::cli
