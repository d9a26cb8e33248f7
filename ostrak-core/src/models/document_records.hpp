// The document record, with its two nested records, as read from JSON.
#pragma once

#include "models/json_reader.hpp"
#include "ostrak/document.hpp"

namespace ostrak::json {

Result<OstrakDoc> deserialize_ostrak_doc(Reader& reader);

}  // namespace ostrak::json
