#include "gui/shell/language_tag.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace veltrane::gui::shell {
namespace {

constexpr std::string_view kDefaultTag = "en-US";

// In the order the C library looks at them for messages.
constexpr std::array<std::string_view, 4> kLocaleVariables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES",
                                                              "LANG"};

bool all_of_length(std::string_view text, std::size_t min, std::size_t max, int (*is)(int)) {
  return text.size() >= min && text.size() <= max &&
         std::ranges::all_of(text, [is](unsigned char c) { return is(c) != 0; });
}

// "language[_territory][.codeset][@modifier]" as a tag, or nothing when it names no
// language.
std::optional<std::string> tag_of_locale(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  const auto separator = locale.find_first_of("_-");
  const auto language = locale.substr(0, separator);
  if (!all_of_length(language, 2, 3, isalpha)) return std::nullopt;

  std::string tag;
  for (const char c : language) tag += char(std::tolower(static_cast<unsigned char>(c)));
  if (separator == std::string_view::npos) return tag;
  const auto territory = locale.substr(separator + 1);
  if (all_of_length(territory, 2, 2, isalpha)) {
    tag += '-';
    for (const char c : territory) tag += char(std::toupper(static_cast<unsigned char>(c)));
  } else if (all_of_length(territory, 3, 3, isdigit)) {
    tag += '-';
    tag += territory;
  }
  return tag;
}

}  // namespace

std::string user_language_tag(const EnvironmentReader& environment) {
  for (const auto variable : kLocaleVariables) {
    const auto value = environment(variable);
    if (!value || value->empty()) continue;
    // LANGUAGE lists several languages by priority; the first one is the user's choice.
    const std::string_view first = std::string_view(*value).substr(0, value->find(':'));
    if (first.empty()) continue;
    return tag_of_locale(first).value_or(std::string(kDefaultTag));
  }
  return std::string(kDefaultTag);
}

}  // namespace veltrane::gui::shell
