// The document's three record types as read from JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "models/json_reader.hpp"
#include "ostrak/document.hpp"

namespace ostrak::json {

// The number of a document member (0 to 12, in the record's order), or 13 for a key the
// document does not define and whose member is skipped.
std::size_t ostrak_doc_field_from_key(std::string_view key) noexcept;

Result<OstrakDoc> deserialize_ostrak_doc(Reader& reader);
Result<PbkdfConfig> deserialize_pbkdf_config(Reader& reader);
Result<DwixConfig> deserialize_dwix_config(Reader& reader);
Result<std::optional<PbkdfConfig>> deserialize_optional_pbkdf_config(Reader& reader);
Result<std::optional<DwixConfig>> deserialize_optional_dwix_config(Reader& reader);

}  // namespace ostrak::json
