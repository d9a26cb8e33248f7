#include "gui/commands/get_file_info.hpp"

#include "gui/commands/input_file.hpp"
#include "ostrak/loader.hpp"
#include "ostrak/streaming.hpp"
#include "ostrak/zip.hpp"

namespace veltrane::gui {
namespace {

using ostrak::OstrakDoc;

std::unexpected<std::string> refuse(std::string text) {
  return std::unexpected(std::move(text));
}

// An input named as a ZIP archive must begin like one.
bool is_zip_or_named_otherwise(const std::string& file_path) {
  if (!named_as_zip(file_path)) return true;
  const auto is_zip = ostrak::is_zip_file(file_path);
  return is_zip && *is_zip;
}

// The streaming body's length, or three quarters of the Base64 text (padding counted).
std::uint64_t encrypted_size(const OstrakDoc& document, bool is_streaming) {
  if (is_streaming) {
    return document.chunk_tags
               ? document.chunk_tags->size() * std::uint64_t{ostrak::kStreamingChunkSize}
               : 0;
  }
  return std::uint64_t{document.content.size()} * 3 / 4;
}

FileInfoResult summary_of(const OstrakDoc& document) {
  const bool is_streaming = document.streaming_mode.value_or(false);
  return {
      .version = document.version,
      .cipher_algo = document.cipher_algo,
      .encryption_mode = document.encryption_mode,
      .kdf_algo = document.pbkdf ? std::optional(document.pbkdf->algorithm) : std::nullopt,
      .file_name = document.file_name,
      .is_streaming = is_streaming,
      .chunk_count = document.chunk_tags ? std::optional<std::uint64_t>(document.chunk_tags->size())
                                         : std::nullopt,
      .encrypted_size = encrypted_size(document, is_streaming),
      .supports_certificate =
          document.encryption_mode == ostrak::kModeCertificate && document.dwix.has_value(),
  };
}

}  // namespace

std::expected<FileInfoResult, std::string> get_file_info(const std::string& file_path) {
  if (!input_is_there(file_path)) return refuse("File not found");
  if (!is_zip_or_named_otherwise(file_path)) return refuse("Invalid ZIP file");
  const auto document_path = document_path_of(file_path);
  if (!document_path) {
    return refuse("Failed to extract .cry from ZIP: " + ostrak::message(document_path.error()));
  }
  const auto document = ostrak::load_document(*document_path);
  if (!document) return refuse("Failed to parse .cry file: " + ostrak::message(document.error()));
  return summary_of(*document);
}

shell::CommandResult get_file_info_command(const CommandArguments& arguments) {
  const auto file_path = arguments.path("filePath");
  if (!file_path) return std::unexpected(file_path.error());
  const auto info = get_file_info(*file_path);
  if (!info) return std::unexpected(info.error());
  return file_info_result_to_json(*info);
}

}  // namespace veltrane::gui
