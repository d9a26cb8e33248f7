// UTF-8 validation: for the document reader and loader, ZIP entry names, and the command
// line's arguments and password.
#pragma once

#include "ostrak/bytes.hpp"

namespace ostrak::utf8 {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid(ByteView bytes) noexcept;

}  // namespace ostrak::utf8
