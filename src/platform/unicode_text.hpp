// Unicode text operations that the front ends' checks and reports need.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrane::platform {

// Full Unicode case mapping (one character may become several), independent of locale.
// The text must be valid UTF-8.
std::string to_lower_full(std::string_view text);
std::string to_upper_full(std::string_view text);

// The first `count` characters (code points) of valid UTF-8 text, or all of it when shorter.
std::string_view first_characters(std::string_view text, std::size_t count) noexcept;

}  // namespace veltrane::platform
