// Decrypting the content that a document carries, whole or in chunks, in memory.
#pragma once

#include <expected>

#include "cli/cli_error.hpp"
#include "ostrak/bytes.hpp"
#include "ostrak/document.hpp"

namespace veltrane::cli {

// Decodes `content` and decrypts it with `key`: one-shot up to 3 MiB of ciphertext, chunk by
// chunk above. Prints the size, mode, algorithm and plaintext size lines when verbose.
std::expected<ostrak::Bytes, CliError> decrypt_document_content(const ostrak::OstrakDoc& document,
                                                                ostrak::ByteView key, bool verbose);

}  // namespace veltrane::cli
