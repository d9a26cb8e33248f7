#include "cli/input_document.hpp"

#include <filesystem>

#include "cli/print.hpp"
#include "ostrak/loader.hpp"
#include "ostrak/zip.hpp"
#include "platform/file_extension.hpp"
#include "platform/temporary_folder.hpp"

namespace veltrane::cli {
namespace {

namespace fs = std::filesystem;

void print_verbose(bool verbose, std::string_view text) {
  if (verbose) print_line(text);
}

std::expected<void, CliError> check_exists(const std::string& input) {
  std::error_code failure;
  const fs::file_status status = fs::status(input, failure);  // follows links
  if (failure || !fs::exists(status)) return std::unexpected(CliError("File not found: " + input));
  return {};
}

std::expected<std::string, CliError> extract_from_zip(const std::string& input, bool verbose,
                                                      InputCommand command) {
  print_verbose(verbose, "Detected ZIP archive, validating...");
  const auto is_zip = ostrak::is_zip_file(input);
  if (!is_zip) return std::unexpected(CliError("Failed to validate ZIP file", is_zip.error()));
  if (!*is_zip) return std::unexpected(CliError("Invalid ZIP file (magic bytes check failed)"));

  print_verbose(verbose, "Extracting .cry file from ZIP...");
  const auto temp_base = platform::user_temporary_folder();
  if (!temp_base) {
    return std::unexpected(
        CliError("Failed to extract .cry from ZIP", ostrak::from_io_error(temp_base.error())));
  }
  const auto extracted = ostrak::extract_document_from_zip(input, *temp_base);
  if (!extracted) {
    return std::unexpected(CliError("Failed to extract .cry from ZIP", extracted.error()));
  }
  std::string document_path = extracted->string();
  print_verbose(verbose, "Extracted to: " + document_path);
  print_verbose(verbose && command == InputCommand::Info, "");
  return document_path;
}

}  // namespace

std::expected<ostrak::OstrakDoc, CliError> open_input_document(const std::string& input,
                                                               bool verbose, InputCommand command) {
  if (auto exists = check_exists(input); !exists) return std::unexpected(exists.error());

  const std::string extension = platform::lowercase_extension(input);
  std::string document_path = input;
  if (extension == "zip") {
    auto extracted = extract_from_zip(input, verbose, command);
    if (!extracted) return std::unexpected(extracted.error());
    document_path = std::move(*extracted);
  } else if (extension != "cry") {
    return std::unexpected(
        CliError("Invalid file format. Expected .cry or .zip file, got ." + extension));
  }

  print_verbose(verbose && command == InputCommand::Decrypt, "Reading file: " + document_path);
  auto document = ostrak::load_document(document_path);
  if (!document) return std::unexpected(CliError("Failed to read .cry file", document.error()));
  return std::move(*document);
}

}  // namespace veltrane::cli
