// The command-line grammar and the parsed command line.
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace veltrane::cli {

struct DecryptArgs {
  std::string input;
  std::optional<std::string> output;
  std::optional<std::string> password;
  bool force = false;
  bool verbose = false;
};

struct InfoArgs {
  std::string input;
  bool verbose = false;
};

// The parsed command line: exactly one subcommand.
using Cli = std::variant<DecryptArgs, InfoArgs>;

// Parses the process's arguments (argv[0] is the program name). Help and version requests
// print to standard output and end the process with 0; usage errors print to standard
// error and end it with 2. Only a command line that names a command returns.
Cli parse_command_line(int argc, char** argv);

}  // namespace veltrane::cli
