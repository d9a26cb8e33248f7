// The open rule: which links go to the desktop's default handler.
#include <gtest/gtest.h>

#include "gui/shell/open_rule.hpp"

namespace {

using veltrane::gui::shell::may_open_url;

TEST(OpenRule, OpensMailTelephoneAndWebLinksOnly) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://veltrane.com/download", true},
      {"http://127.0.0.1:8080/x", true},
      {"https://ab", true},
      {"mailto:support@veltrane.com", true},
      {"mailto:ab", true},
      {"tel:+4912345", false},  // "+" is not a word character
      {"tel:0049123", true},
      {"https://a", false},  // one word character and nothing after it
      {"mailto:a", false},
      {"https://", false},
      {"https://-x.example", false},
      {"https://_x", true},
      {"https://a b", true},
      {"https://a\nb", false},
      {"https://ab\n", true},
      {"https://a\u2028b", false},
      {"HTTPS://veltrane.com", false},
      {"Mailto:ab", false},
      {"ftp://veltrane.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"app://localhost/index.html", false},
      {"/usr/bin/xterm", false},
      {" https://veltrane.com", false},
      {"", false},
  };
  for (const auto& [url, opens] : cases) EXPECT_EQ(may_open_url(url), opens) << url;
}

}  // namespace
