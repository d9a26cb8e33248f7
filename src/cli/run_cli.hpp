// The command-line front end: parse the arguments and run one command.
#pragma once

#include <expected>

#include "cli/cli_error.hpp"

namespace veltrane::cli {

// Parses argv against the command grammar and runs the chosen command. Help, version and
// usage errors are the parser's: it prints them and ends the process itself (0 or 2).
std::expected<void, CliError> run_cli(int argc, char** argv);

}  // namespace veltrane::cli
