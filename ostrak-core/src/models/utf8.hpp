// UTF-8 validation shared by the document reader and the loader.
#pragma once

#include "ostrak/bytes.hpp"

namespace ostrak::utf8 {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid(ByteView bytes) noexcept;

}  // namespace ostrak::utf8
