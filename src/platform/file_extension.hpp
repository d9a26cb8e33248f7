// What the front ends read from an input path's text.
#pragma once

#include <string>
#include <string_view>

namespace veltrane::platform {

// The extension of the path's final component, lower-cased with full Unicode lower-casing;
// empty when there is none. The final component ignores trailing "/" and "." components;
// its extension is the text after its last ".", and a name whose only "." is its first
// character (".cry") has none, nor has "..".
std::string lowercase_extension(std::string_view input);

}  // namespace veltrane::platform
