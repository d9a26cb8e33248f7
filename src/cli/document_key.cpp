#include "cli/document_key.hpp"

#include <algorithm>
#include <array>

#include "cli/core_error.hpp"
#include "cli/print.hpp"
#include "ostrak/base64.hpp"
#include "ostrak/key_derivation.hpp"

namespace veltrane::cli {
namespace {

using KeyDerivation = std::expected<ostrak::SecretBytes, ostrak::OstrakError> (*)(ostrak::ByteView,
                                                                                  ostrak::ByteView);

struct KdfChoice {
  std::string_view algorithm;  // compared exactly, letter case included
  KeyDerivation derive;
  std::string_view error_prefix;
};

constexpr std::array kKdfChoices{
    KdfChoice{ostrak::kPbkdfArgon2id, &ostrak::derive_key_argon2, "Argon2id error: "},
    KdfChoice{ostrak::kPbkdfPbkdf2, &ostrak::derive_key_pbkdf2, "PBKDF2 error: "},
};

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
  const auto* choice = std::ranges::find(kKdfChoices, algorithm, &KdfChoice::algorithm);
  if (choice == kKdfChoices.end()) {
    return std::unexpected(CliError("Unsupported KDF: " + algorithm));
  }
  auto key = choice->derive(ostrak::as_bytes(password), *salt);
  if (!key) return std::unexpected(core_error_to_cli_error(choice->error_prefix, key.error()));
  if (verbose) print_line("  KDF: " + algorithm);
  return std::move(*key);
}

}  // namespace veltrane::cli
