// The key for a document: from its salt and key-derivation block and the password.
#pragma once

#include <expected>
#include <string_view>

#include "cli/cli_error.hpp"
#include "ostrak/bytes.hpp"
#include "ostrak/document.hpp"
#include "ostrak/secret.hpp"

namespace veltrane::cli {

// Prints "Deriving encryption key..." and afterwards the KDF line when verbose. Fails on a
// missing or malformed salt, a missing `pbkdf`, an unknown algorithm or a failed derivation.
std::expected<ostrak::SecretBytes, CliError> derive_document_key(const ostrak::OstrakDoc& document,
                                                                 std::string_view password,
                                                                 bool verbose);

}  // namespace veltrane::cli
