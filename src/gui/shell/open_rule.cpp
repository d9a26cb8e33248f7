#include "gui/shell/open_rule.hpp"

#include <array>

namespace veltrane::gui::shell {
namespace {

constexpr std::array<std::string_view, 4> kOpenablePrefixes = {"mailto:", "tel:", "http://",
                                                               "https://"};

bool is_word_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The rule's "one more character" is any but a line break (the regular expression's dot):
// "\n", "\r", U+2028 or U+2029.
bool starts_with_line_break(std::string_view text) {
  return text.starts_with('\n') || text.starts_with('\r') || text.starts_with("\u2028") ||
         text.starts_with("\u2029");
}

}  // namespace

bool may_open_url(std::string_view url) {
  for (const auto prefix : kOpenablePrefixes) {
    if (url.starts_with(prefix) && url.size() >= prefix.size() + 2 &&
        is_word_character(url[prefix.size()]) &&
        !starts_with_line_break(url.substr(prefix.size() + 1))) {
      return true;
    }
  }
  return false;
}

}  // namespace veltrane::gui::shell
