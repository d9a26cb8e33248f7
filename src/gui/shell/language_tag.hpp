// The page's language, from the user's locale settings.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane::gui::shell {

// Reads an environment variable: its value, or nothing when it is unset.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view)>;

// The BCP 47 tag of the user's language, as the C library chooses the message language:
// the first set of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG. "de_DE.UTF-8"
// gives "de-DE", "pt_BR" gives "pt-BR"; the C or POSIX locale, nothing set, or a value
// that names no language gives "en-US".
std::string user_language_tag(const EnvironmentReader& environment);

}  // namespace veltrane::gui::shell
