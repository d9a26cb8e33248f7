// Turning a core failure of key derivation or decryption into the command line's error.
#pragma once

#include <string_view>

#include "cli/cli_error.hpp"
#include "ostrak/error.hpp"

namespace veltrane::cli {

// The prefix followed by the error's debug form (its kind's name); no cause is kept.
CliError core_error_to_cli_error(std::string_view prefix, const ostrak::OstrakError& error);

}  // namespace veltrane::cli
