// The `info` command: describe a document without asking for a password or decrypting.
#include "cli/commands.hpp"
#include "cli/info_report.hpp"
#include "cli/input_document.hpp"
#include "platform/console.hpp"

namespace veltrane::cli {

std::expected<void, CliError> cmd_info(const std::string& input, bool verbose) {
  const auto document = open_input_document(input, verbose, InputCommand::Info);
  if (!document) return std::unexpected(document.error());
  platform::write_stdout(
      format_info_report(input, *document, verbose, standard_output_destination()));
  return {};
}

}  // namespace veltrane::cli
