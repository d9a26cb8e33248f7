#include "gui/commands/decrypt_file.hpp"

#include <expected>
#include <filesystem>
#include <utility>

#include "gui/commands/input_file.hpp"
#include "gui/commands/unique_output_path.hpp"
#include "ostrak/base64.hpp"
#include "ostrak/cipher.hpp"
#include "ostrak/decryption.hpp"
#include "ostrak/file_source.hpp"
#include "ostrak/key_derivation.hpp"
#include "ostrak/loader.hpp"
#include "ostrak/output_name.hpp"
#include "ostrak/pending_file.hpp"
#include "ostrak/secret.hpp"
#include "ostrak/streaming.hpp"
#include "platform/hidden_files.hpp"

namespace veltrane::gui {
namespace {

namespace fs = std::filesystem;
using ostrak::Bytes;
using ostrak::ByteView;
using ostrak::ErrorKind;
using ostrak::OstrakDoc;
using ostrak::OstrakError;
using ostrak::PendingFile;

// The codes of this command's own failures; the others are the core's.
constexpr std::string_view kFileNotFound = "OSTRAK_ERROR_FILE_NOT_FOUND";
constexpr std::string_view kCertificateModeNotSupported =
    "OSTRAK_ERROR_CERTIFICATE_MODE_NOT_SUPPORTED";
constexpr std::string_view kWriteFailed = "OSTRAK_ERROR_WRITE_FAILED";

constexpr std::string_view kTooManyNames = "Too many existing files with same name";
constexpr std::string_view kNameWithoutName = "file";

// Why the command failed: the result's `error_key` and `error_message`.
struct Failure {
  std::string key;
  std::string message;
};

std::unexpected<Failure> fail(std::string_view key, std::string message) {
  return std::unexpected(Failure{std::string(key), std::move(message)});
}

Failure as_failure(const OstrakError& error) {
  return {std::string(ostrak::code(error)), ostrak::message(error)};
}

std::unexpected<Failure> core_failure(const OstrakError& error) {
  return std::unexpected(as_failure(error));
}

std::unexpected<Failure> core_failure(ErrorKind kind, std::string message) {
  return fail(ostrak::code(OstrakError{kind}), std::move(message));
}

// The text of a failed I/O operation, as the core's Io error carries it.
std::string io_text(const std::error_code& failure) {
  return ostrak::from_io_error(failure).text();
}

// A one-shot plaintext that cannot be written.
Failure one_shot_write_failure(const std::error_code& failure) {
  return {std::string(kWriteFailed), "Failed to write output file: " + io_text(failure)};
}

// The streaming path reports its output file's failures as the core's I/O errors.
Failure streaming_write_failure(const std::error_code& failure) {
  return as_failure(ostrak::from_io_error(failure));
}

using WriteFailure = Failure (*)(const std::error_code&);

std::expected<ostrak::SecretBytes, Failure> derive_document_key(const OstrakDoc& document,
                                                                std::string_view password) {
  if (!document.pbkdf || !document.salt) {
    return core_failure(ErrorKind::InvalidEncryptedFileFormat,
                        "Missing PBKDF configuration or salt");
  }
  const auto salt = ostrak::base64_decode(*document.salt);
  if (!salt) return core_failure(ErrorKind::InvalidEncryptedFileFormat, "Invalid salt encoding");
  const std::string& algorithm = document.pbkdf->algorithm;
  const auto kdf = ostrak::kdf_from_name(algorithm);
  if (!kdf) {
    return core_failure(ErrorKind::InvalidEncryptedFileFormat,
                        "Unsupported KDF algorithm: " + algorithm);
  }
  auto key = ostrak::derive_key(*kdf, ostrak::as_bytes(password), *salt);
  if (!key) return core_failure(key.error());
  return std::move(*key);
}

// The path asked for, or the name part of the document's `fileName` in the input's folder:
// folders named in `fileName` are never entered, so nothing lands outside that folder.
std::expected<fs::path, Failure> chosen_output_path(const std::string& file_path,
                                                    const std::optional<std::string>& output_path,
                                                    const OstrakDoc& document) {
  fs::path chosen;
  if (output_path) {
    chosen = *output_path;
  } else {
    std::string name = ostrak::output_name_from_file_name(document.file_name);
    if (name.empty() || name == "." || name == "..") name = kNameWithoutName;
    const fs::path folder = fs::path(file_path).parent_path();
    chosen = (folder.empty() ? fs::path(".") : folder) / name;
  }
  // A NUL byte, in the name part or in a given path, would make the system write another file.
  if (!ostrak::can_name_a_file(chosen.native())) {
    return std::unexpected(
        one_shot_write_failure(std::make_error_code(std::errc::invalid_argument)));
  }
  return chosen;
}

fs::path output_folder(const fs::path& chosen) {
  return chosen.has_parent_path() ? chosen.parent_path() : fs::path(".");
}

// Gives the whole plaintext its free name; when another file took that name meanwhile, the
// next free numbered one. Never replaces a file.
std::expected<fs::path, Failure> publish_on_free_name(PendingFile& pending, const fs::path& chosen,
                                                      FreeOutputName free,
                                                      WriteFailure write_failure) {
  const mode_t permissions = PendingFile::new_file_permissions();
  for (;;) {
    auto published = pending.publish(free.path, ostrak::Publish::KeepExisting, permissions);
    if (published) return std::move(free.path);
    if (published.error() != std::errc::file_exists) {
      return std::unexpected(write_failure(published.error()));
    }
    auto next = unique_output_path(chosen, free.index + 1);
    if (!next) return fail(kWriteFailed, std::string(kTooManyNames));
    free = std::move(*next);
  }
}

bool is_streaming(const OstrakDoc& document) {
  return document.streaming_mode.value_or(false) && document.chunk_tags.has_value();
}

std::expected<fs::path, Failure> decrypt_streaming(const fs::path& document_path,
                                                   const OstrakDoc& document, ByteView key,
                                                   const fs::path& chosen, FreeOutputName free) {
  auto source = ostrak::FileSource::open(document_path);
  if (!source) {
    return core_failure(ErrorKind::Io, "Failed to open file: " + io_text(source.error()));
  }
  const auto header_end = ostrak::find_json_end(*source);
  if (!header_end) return core_failure(header_end.error());
  if (!*header_end) {
    return core_failure(ErrorKind::InvalidEncryptedFileFormat,
                        "Invalid streaming file format: JSON end not found");
  }
  auto pending =
      PendingFile::create_in(output_folder(chosen), &platform::hidden_files_in_progress());
  if (!pending) return std::unexpected(streaming_write_failure(pending.error()));
  if (auto decrypted =
          ostrak::decrypt_streaming_file(document_path, document, key, *pending, **header_end);
      !decrypted) {
    return core_failure(decrypted.error());
  }
  return publish_on_free_name(*pending, chosen, std::move(free), &streaming_write_failure);
}

std::expected<fs::path, Failure> decrypt_one_shot(const OstrakDoc& document, ByteView key,
                                                  const fs::path& chosen, FreeOutputName free) {
  const auto content = ostrak::base64_decode(document.content);
  if (!content) {
    return core_failure(ErrorKind::InvalidEncryptedFileFormat, "Invalid content encoding");
  }
  const std::optional<ostrak::Cipher> cipher = ostrak::cipher_from_name(document.cipher_algo);
  if (!cipher) {
    return core_failure(ErrorKind::UnsupportedCipherAlgorithm,
                        "Unsupported cipher algorithm: " + document.cipher_algo);
  }
  const auto plaintext =
      ostrak::decrypt_one_shot(*cipher, *content, key, document.key_nonce, document.key_tag);
  if (!plaintext) return core_failure(plaintext.error());

  auto pending =
      PendingFile::create_in(output_folder(chosen), &platform::hidden_files_in_progress());
  if (!pending) return std::unexpected(one_shot_write_failure(pending.error()));
  if (auto written = pending->write(*plaintext); !written) {
    return std::unexpected(one_shot_write_failure(written.error()));
  }
  return publish_on_free_name(*pending, chosen, std::move(free), &one_shot_write_failure);
}

// The steps in their order; the first failure ends the command. `file_name` receives the
// document's `fileName` as soon as it is loaded.
std::expected<fs::path, Failure> decrypt_to_free_name(const std::string& file_path,
                                                      std::string_view password,
                                                      const std::optional<std::string>& output_path,
                                                      std::string& file_name) {
  if (!input_is_there(file_path)) return fail(kFileNotFound, "File not found");
  const auto document_path = document_path_of(file_path);
  if (!document_path) return core_failure(document_path.error());
  const auto document = ostrak::load_document(*document_path);
  if (!document) return core_failure(document.error());
  file_name = document->file_name;

  if (document->encryption_mode != ostrak::kModePassword) {
    return fail(kCertificateModeNotSupported, "Certificate mode not yet supported in GUI");
  }
  const auto key = derive_document_key(*document, password);
  if (!key) return std::unexpected(key.error());
  const auto chosen = chosen_output_path(file_path, output_path, *document);
  if (!chosen) return std::unexpected(chosen.error());
  auto free = unique_output_path(*chosen);
  if (!free) return fail(kWriteFailed, std::string(kTooManyNames));

  if (is_streaming(*document)) {
    return decrypt_streaming(*document_path, *document, *key, *chosen, std::move(*free));
  }
  return decrypt_one_shot(*document, *key, *chosen, std::move(*free));
}

}  // namespace

DecryptResult decrypt_file(const std::string& file_path, std::string_view password,
                           const std::optional<std::string>& output_path) {
  DecryptResult result;
  auto written = decrypt_to_free_name(file_path, password, output_path, result.file_name);
  if (written) {
    result.success = true;
    result.output_path = written->string();
  } else {
    result.error_key = std::move(written.error().key);
    result.error_message = std::move(written.error().message);
  }
  return result;
}

shell::CommandResult decrypt_file_command(const CommandArguments& arguments) {
  const auto file_path = arguments.path("filePath");
  if (!file_path) return std::unexpected(file_path.error());
  const auto password = arguments.secret_string("password");
  if (!password) return std::unexpected(password.error());
  const auto output_path = arguments.optional_string("outputPath");
  if (!output_path) return std::unexpected(output_path.error());
  return decrypt_result_to_json(decrypt_file(*file_path, *password, *output_path));
}

}  // namespace veltrane::gui
