// The input steps that `info` and `decrypt` share: check the path, take the .cry out of a
// .zip, load the document.
#pragma once

#include <expected>
#include <string>

#include "cli/cli_error.hpp"
#include "ostrak/document.hpp"

namespace veltrane::cli {

// The two commands differ in one verbose line each.
enum class InputCommand { Info, Decrypt };

// Loads the document named by `input` (a .cry, or a .zip holding one). A .zip is extracted
// into a new folder under the temporary directory, which stays behind. Verbose lines go to
// standard output as each step runs.
std::expected<ostrak::OstrakDoc, CliError> open_input_document(const std::string& input,
                                                               bool verbose, InputCommand command);

}  // namespace veltrane::cli
