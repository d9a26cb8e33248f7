// The command-line front end: run the one command that the parser found.
#pragma once

#include <expected>

#include "cli/cli_error.hpp"
#include "cli/grammar.hpp"

namespace veltrane::cli {

std::expected<void, CliError> run_command(const Cli& command);

}  // namespace veltrane::cli
