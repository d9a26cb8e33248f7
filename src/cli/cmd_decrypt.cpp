// The `decrypt` command: from an encrypted document to its plaintext file.
#include <filesystem>

#include "cli/commands.hpp"
#include "cli/document_content.hpp"
#include "cli/document_key.hpp"
#include "cli/input_document.hpp"
#include "cli/output_name.hpp"
#include "cli/password_prompt.hpp"
#include "cli/print.hpp"
#include "platform/atomic_file.hpp"

namespace veltrane::cli {
namespace {

// Anything already under the name counts, a folder too; links are followed.
std::expected<void, CliError> guard_output(const std::string& output_path) {
  std::error_code failure;
  const auto status = std::filesystem::status(output_path, failure);
  if (failure || !std::filesystem::exists(status)) return {};
  return std::unexpected(
      CliError("Output file '" + output_path + "' already exists. Use --force to overwrite."));
}

void print_document_lines(const ostrak::OstrakDoc& document, const std::string& output_path) {
  print_line("  Version: " + document.version);
  print_line("  Algorithm: " + document.cipher_algo);
  print_line("  Mode: " + document.encryption_mode);
  print_line("  Output: " + output_path);
}

// The whole plaintext goes to a temporary file first, so that a failed write leaves any
// earlier file under the output name as it was.
std::expected<void, CliError> write_output(const std::string& output_path,
                                           const ostrak::Bytes& plaintext) {
  if (auto written = platform::write_file_atomically(output_path, plaintext); !written) {
    return std::unexpected(CliError("Failed to write file: " + output_path, written.error()));
  }
  return {};
}

}  // namespace

std::expected<void, CliError> cmd_decrypt(const std::string& input,
                                          const std::optional<std::string>& output,
                                          const std::optional<std::string>& password, bool force,
                                          bool verbose) {
  const auto document = open_input_document(input, verbose, InputCommand::Decrypt);
  if (!document) return std::unexpected(document.error());

  const std::string output_path =
      output ? *output : output_name_from_file_name(document->file_name);
  if (!force) {
    if (auto free = guard_output(output_path); !free) return std::unexpected(free.error());
  }
  if (verbose) print_document_lines(*document, output_path);

  const auto secret =
      password ? std::expected<std::string, CliError>(*password) : prompt_for_password();
  if (!secret) return std::unexpected(secret.error());

  const auto key = derive_document_key(*document, *secret, verbose);
  if (!key) return std::unexpected(key.error());
  const auto plaintext = decrypt_document_content(*document, *key, verbose);
  if (!plaintext) return std::unexpected(plaintext.error());

  if (auto written = write_output(output_path, *plaintext); !written) return written;
  print_line("Successfully decrypted to: " + output_path);
  return {};
}

}  // namespace veltrane::cli
