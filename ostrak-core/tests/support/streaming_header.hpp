// Reading back the header of a streaming document that the test encryptor wrote, without
// the product's own loader: the tests and the benchmark hand the decryptor these fields.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "ostrak/document.hpp"

namespace testkit {

// `cipherAlgo`, `keyNonce` and `chunkTags` as the encryptor writes them (no escapes in the
// values); every other field is left empty.
ostrak::OstrakDoc streaming_fields(std::string_view header);

struct StreamingHeader {
  ostrak::OstrakDoc document;
  std::uint64_t header_end = 0;
};

// The header of the document at `path` whose body holds `body_size` bytes, which is the size
// of its plaintext as both ciphers keep the length.
StreamingHeader read_streaming_header(const std::filesystem::path& path, std::uint64_t body_size);

}  // namespace testkit
