// Reading an encrypted document from its JSON text.
#pragma once

#include <expected>
#include <string_view>

#include "ostrak/bytes.hpp"
#include "ostrak/document.hpp"
#include "ostrak/error.hpp"

namespace ostrak {

// From bytes, as cut out of a file: keys and kept strings must be valid UTF-8.
std::expected<OstrakDoc, JsonFailure> read_document_from_bytes(ByteView json);

// From text already known to be valid UTF-8.
std::expected<OstrakDoc, JsonFailure> read_document_from_text(std::string_view json);

}  // namespace ostrak
