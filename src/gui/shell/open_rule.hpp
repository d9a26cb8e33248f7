// Which links the shell hands to the desktop's default handler.
#pragma once

#include <string_view>

namespace veltrane::gui::shell {

// The open rule: `url` begins with "mailto:" or "tel:" followed by a word character, or
// with "http://" or "https://" followed by a word character, and goes on for at least one
// more character that is not a line break. Word characters are ASCII letters, digits and "_"; the
// schemes are compared case-sensitively.
bool may_open_url(std::string_view url);

}  // namespace veltrane::gui::shell
