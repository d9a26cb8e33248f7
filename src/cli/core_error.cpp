#include "cli/core_error.hpp"

#include <string>

namespace veltrane::cli {

CliError core_error_to_cli_error(std::string_view prefix, const ostrak::OstrakError& error) {
  return CliError(std::string(prefix) + ostrak::debug_string(error));
}

}  // namespace veltrane::cli
