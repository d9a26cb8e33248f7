// Entry names as text: UTF-8 when the entry says so, code page 437 otherwise.
#pragma once

#include <expected>
#include <string>

#include "ostrak/bytes.hpp"
#include "zip/zip_failure.hpp"

namespace ostrak::zip {

// The stored name in UTF-8. A name flagged as UTF-8 must be valid UTF-8.
std::expected<std::string, ZipFailure> decode_entry_name(ByteView stored, bool flagged_utf8);

}  // namespace ostrak::zip
