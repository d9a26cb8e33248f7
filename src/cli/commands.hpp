// The two commands of the command line.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "cli/cli_error.hpp"
#include "ostrak/secret.hpp"

namespace veltrane::cli {

// Describes a .cry or .zip document without decrypting it.
std::expected<void, CliError> cmd_info(const std::string& input, bool verbose);

// Decrypts a .cry or .zip document into a file, with `password` or, without one, the
// password typed at the prompt.
std::expected<void, CliError> cmd_decrypt(const std::string& input,
                                          const std::optional<std::string>& output,
                                          const std::optional<ostrak::SecretText>& password,
                                          bool force, bool verbose);

}  // namespace veltrane::cli
