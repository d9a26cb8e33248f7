// The command-line grammar and the parsed command line.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <variant>

#include "ostrak/secret.hpp"

namespace veltrane::cli {

struct DecryptArgs {
  std::string input;
  std::optional<std::string> output{};
  std::optional<ostrak::SecretText> password{};
  bool force = false;
  bool verbose = false;

  friend bool operator==(const DecryptArgs&, const DecryptArgs&) = default;
};

struct InfoArgs {
  std::string input;
  bool verbose = false;

  friend bool operator==(const InfoArgs&, const InfoArgs&) = default;
};

// The parsed command line: exactly one subcommand.
using Cli = std::variant<DecryptArgs, InfoArgs>;

// What the parser answers to a command line that runs no command: help or the version for
// standard output with status 0, or a usage error for standard error with status 2.
struct ParserReply {
  enum class Stream { Output, Error };
  Stream stream;
  std::string text;
  int status;
};

// Parses the process's arguments (argv[0] is the program name). It prints nothing: the
// caller prints a reply and ends with its status.
std::expected<Cli, ParserReply> parse_command_line(int argc, const char* const* argv);

}  // namespace veltrane::cli
