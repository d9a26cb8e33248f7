// Asking for the password when none was given on the command line.
#pragma once

#include <expected>

#include "cli/cli_error.hpp"
#include "ostrak/secret.hpp"

namespace veltrane::cli {

// Prints "Enter password: ", reads a hidden line from the terminal and ends the prompt's
// line on standard output. Fails with "Failed to flush stdout" or "Failed to read password".
std::expected<ostrak::SecretText, CliError> prompt_for_password();

}  // namespace veltrane::cli
