// Paths as text for the page: valid UTF-8 unchanged, stray bytes escaped, and back again.
#include "platform/path_text.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using veltrane::platform::path_from_text;
using veltrane::platform::path_to_text;
using namespace std::string_literals;

// path holds the raw bytes, text is what path_to_text must give for them, and path_from_text must
// turn that text back into path.
struct PathCase {
  std::string label;
  std::string path;
  std::string text;
};

// Failure messages name the case by its label instead of printing raw bytes.
void PrintTo(const PathCase& c, std::ostream* out) {
  *out << c.label;
}

class PathText : public testing::TestWithParam<PathCase> {};

TEST_P(PathText, TravelsAsItsTextAndComesBackWhole) {
  const auto& c = GetParam();
  EXPECT_EQ(path_to_text(c.path), c.text);
  EXPECT_EQ(path_from_text(c.text), c.path);
}

// The ""s literals keep their embedded NULs, which a plain C string would cut short. "\xE9" "E9"
// is split so the hex escape stops after E9. The cases show each byte that starts no valid UTF-8
// becomes a NUL plus two uppercase hex digits: byte E9 becomes "\0E9".
INSTANTIATE_TEST_SUITE_P(
    Paths, PathText,
    testing::Values(PathCase{"Ascii", "/home/ana/report.cry", "/home/ana/report.cry"},
                    PathCase{"Utf8AndBackslash", "/tmp/caf\xC3\xA9\\x\xF0\x9F\x94\x91.cry",
                             "/tmp/caf\xC3\xA9\\x\xF0\x9F\x94\x91.cry"},
                    PathCase{"Latin1Byte", "/tmp/caf\xE9.cry", "/tmp/caf\0E9.cry"s},
                    PathCase{"StrayByteBesideUtf8", "\xC3\xA9\xFF\xC3\xA9",
                             "\xC3\xA9\0FF\xC3\xA9"s},
                    PathCase{"TruncatedCharacter", "a\xE2\x82", "a\0E2\0082"s},
                    PathCase{"Overlong", "\xC0\xAF", "\0C0\0AF"s},
                    PathCase{"Surrogate", "\xED\xA0\x80", "\0ED\0A0\080"s},
                    PathCase{"AboveUnicode", "\xF4\x90\x80\x80", "\0F4\090\080\080"s},
                    PathCase{"LooksLikeAnEscape",
                             "\xE9"
                             "E9",
                             "\0E9E9"s}),
    [](const auto& info) { return info.param.label; });

// A NUL that begins no escape is kept, so the text still names no file.
TEST(PathFromText, KeepsANulThatBeginsNoEscape) {
  // None of these NULs starts a decodable escape, for example "a\0e9" with lowercase hex or
  // "a\0G0", so each text must come back byte for byte.
  for (const std::string& text :
       {"a\0"s, "a\0E"s, "a\0e9"s, "a\07F"s, "a\0G0"s, "/\0etc/hostname"s}) {
    EXPECT_EQ(path_from_text(text), text) << testing::PrintToString(text);
  }
}

}  // namespace
