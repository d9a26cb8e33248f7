// Placeholders until the two commands land: they check only that the input exists.
#include <filesystem>

#include "cli/commands.hpp"

namespace veltrane::cli {
namespace {

std::expected<void, CliError> pending(const std::string& input) {
  std::error_code ignored;
  if (!std::filesystem::exists(input, ignored))
    return std::unexpected(CliError("File not found: " + input));
  return std::unexpected(CliError("This command is not available yet"));
}

}  // namespace

std::expected<void, CliError> cmd_info(const std::string& input, bool) {
  return pending(input);
}

std::expected<void, CliError> cmd_decrypt(const std::string& input,
                                          const std::optional<std::string>&,
                                          const std::optional<std::string>&, bool, bool) {
  return pending(input);
}

}  // namespace veltrane::cli
