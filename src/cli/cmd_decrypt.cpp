// The `decrypt` command: from an encrypted document to its plaintext file.
#include <filesystem>

#include "cli/commands.hpp"
#include "cli/document_content.hpp"
#include "cli/document_key.hpp"
#include "cli/input_document.hpp"
#include "cli/password_prompt.hpp"
#include "cli/print.hpp"
#include "ostrak/output_name.hpp"
#include "ostrak/secret.hpp"
#include "platform/output_file.hpp"

namespace veltrane::cli {
namespace {

CliError already_exists(const std::string& output_path) {
  return CliError("Output file '" + output_path + "' already exists. Use --force to overwrite.");
}

// Anything already under the name counts, a folder too; links are followed. A name that
// cannot name a file has nothing under it: its write fails later.
std::expected<void, CliError> guard_output(const std::string& output_path) {
  if (!ostrak::can_name_a_file(output_path)) return {};
  std::error_code failure;
  const auto status = std::filesystem::status(output_path, failure);
  if (failure || !std::filesystem::exists(status)) return {};
  return std::unexpected(already_exists(output_path));
}

void print_document_lines(const ostrak::OstrakDoc& document, const std::string& output_path) {
  print_line("  Version: " + document.version);
  print_line("  Algorithm: " + document.cipher_algo);
  print_line("  Mode: " + document.encryption_mode);
  print_line("  Output: " + output_path);
}

// The plaintext reaches the output name only whole, so a failed write leaves any earlier
// file there as it was. Without `force`, a file that appeared under the name since the guard
// is kept and the guard's message given.
std::expected<void, CliError> write_output(const std::string& output_path,
                                           const ostrak::Bytes& plaintext, bool force) {
  const auto written = platform::write_output_file(
      output_path, plaintext,
      force ? platform::ExistingOutput::Replace : platform::ExistingOutput::Keep);
  if (written) return {};
  if (!force && written.error() == std::errc::file_exists) {
    return std::unexpected(already_exists(output_path));
  }
  return std::unexpected(CliError("Failed to write file: " + output_path, written.error()));
}

}  // namespace

std::expected<void, CliError> cmd_decrypt(const std::string& input,
                                          const std::optional<std::string>& output,
                                          const std::optional<ostrak::SecretText>& password,
                                          bool force, bool verbose) {
  const auto document = open_input_document(input, verbose, InputCommand::Decrypt);
  if (!document) return std::unexpected(document.error());

  const std::string output_path =
      output ? *output : ostrak::output_name_from_file_name(document->file_name);
  if (!force) {
    if (auto free = guard_output(output_path); !free) return std::unexpected(free.error());
  }
  if (verbose) print_document_lines(*document, output_path);

  std::optional<ostrak::SecretText> typed;
  if (!password) {
    auto answer = prompt_for_password();
    if (!answer) return std::unexpected(answer.error());
    typed = std::move(*answer);
  }
  const auto key = derive_document_key(*document, password ? *password : *typed, verbose);
  if (!key) return std::unexpected(key.error());
  const auto plaintext = decrypt_document_content(*document, *key, verbose);
  if (!plaintext) return std::unexpected(plaintext.error());

  if (auto written = write_output(output_path, *plaintext, force); !written) return written;
  print_line("Successfully decrypted to: " + output_path);
  return {};
}

}  // namespace veltrane::cli
