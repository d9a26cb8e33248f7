#include "cli/document_key.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "cli/core_error.hpp"
#include "cli/print.hpp"
#include "ostrak/base64.hpp"
#include "ostrak/key_derivation.hpp"

namespace veltrane::cli {
namespace {

// What a failed derivation's message begins with.
constexpr std::array kKdfErrorPrefixes{
    std::pair{ostrak::Kdf::Argon2id, std::string_view("Argon2id error: ")},
    std::pair{ostrak::Kdf::Pbkdf2, std::string_view("PBKDF2 error: ")},
};

std::string_view error_prefix(ostrak::Kdf kdf) {
  return std::ranges::find(kKdfErrorPrefixes, kdf, &decltype(kKdfErrorPrefixes)::value_type::first)
      ->second;
}

}  // namespace

std::expected<ostrak::SecretBytes, CliError> derive_document_key(const ostrak::OstrakDoc& document,
                                                                 std::string_view password,
                                                                 bool verbose) {
  if (verbose) print_line("Deriving encryption key...");
  if (!document.salt) return std::unexpected(CliError("Missing salt in .cry file"));
  const auto salt = ostrak::base64_decode(*document.salt);
  if (!salt) return std::unexpected(CliError("Invalid salt (Base64)", salt.error()));
  if (!document.pbkdf) return std::unexpected(CliError("Missing PBKDF config in .cry file"));

  const std::string& algorithm = document.pbkdf->algorithm;
  const auto kdf = ostrak::kdf_from_name(algorithm);
  if (!kdf) return std::unexpected(CliError("Unsupported KDF: " + algorithm));
  auto key = ostrak::derive_key(*kdf, ostrak::as_bytes(password), *salt);
  if (!key) return std::unexpected(core_error_to_cli_error(error_prefix(*kdf), key.error()));
  if (verbose) print_line("  KDF: " + algorithm);
  return std::move(*key);
}

}  // namespace veltrane::cli
