// The page's language from the user's locale variables.
#include <gtest/gtest.h>

#include <map>

#include "gui/shell/language_tag.hpp"

namespace {

using veltrane::gui::shell::user_language_tag;

// The lambda stands in for the environment, so each case sees only its own variables; std::less<>
// lets find take the string_view without building a std::string.
std::string tag_for(const std::map<std::string, std::string, std::less<>>& variables) {
  return user_language_tag([&](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  });
}

TEST(LanguageTag, FromTheFirstSetLocaleVariable) {
  // By these cases, LANGUAGE beats LC_ALL, which beats LC_MESSAGES, which beats LANG, and an empty
  // value counts as unset. LANGUAGE uses its first colon-separated entry, and ":de" falls through
  // to LANG. The codeset and modifier are dropped, the language is lowercased and the region
  // uppercased. "XYZ" as a region leaves just "de". C, POSIX, nothing set, or a value with no
  // usable language give en-US.
  const std::vector<std::pair<std::map<std::string, std::string, std::less<>>, std::string>> cases =
      {
          {{{"LANG", "de_DE.UTF-8"}}, "de-DE"},
          {{{"LANG", "pt_BR"}}, "pt-BR"},
          {{{"LANG", "fr"}}, "fr"},
          {{{"LANG", "nl_NL.ISO-8859-1@euro"}}, "nl-NL"},
          {{{"LANG", "es_419.UTF-8"}}, "es-419"},
          {{{"LANG", "ca_ES@valencia"}}, "ca-ES"},
          {{{"LANG", "EN_gb"}}, "en-GB"},
          {{{"LANG", "C"}}, "en-US"},
          {{{"LANG", "C.UTF-8"}}, "en-US"},
          {{{"LANG", "POSIX"}}, "en-US"},
          {{{"LANG", ""}}, "en-US"},
          {{}, "en-US"},
          {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "it_IT.UTF-8"}}, "it-IT"},
          {{{"LC_MESSAGES", "it_IT"}, {"LC_ALL", "es_ES.UTF-8"}}, "es-ES"},
          {{{"LC_ALL", "es_ES"}, {"LANGUAGE", "nl_BE:fr"}}, "nl-BE"},
          {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "fr_FR"}}, "fr-FR"},
          {{{"LANGUAGE", ":de"}, {"LANG", "fr_FR"}}, "fr-FR"},
          {{{"LANG", "de_XYZ"}}, "de"},
          {{{"LANG", "1234"}}, "en-US"},
          {{{"LANG", "x"}}, "en-US"},
      };
  for (const auto& [variables, tag] : cases) {
    EXPECT_EQ(tag_for(variables), tag) << testing::PrintToString(variables);
  }
}

}  // namespace
