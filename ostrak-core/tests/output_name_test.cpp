#include "ostrak/output_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ostrak {
namespace {

using namespace std::string_literals;

struct NameCase {
  std::string file_name;
  std::string name;
};

TEST(OutputName, TakesTheNamePartOnly) {
  const NameCase cases[] = {
      {"report.pdf", "report.pdf"},
      {"dir\\sub\\report.pdf", "report.pdf"},
      {"../report.pdf", "report.pdf"},
      {"/etc/passwd", "passwd"},
      {"C:report.pdf", "report.pdf"},
      {"C:\\Users\\me\\report.pdf", "report.pdf"},
      {"1:report.pdf", "1:report.pdf"},  // a drive is a letter
      {"ab:c", "ab:c"},
      {"dir/", ""},
      {"", ""},
      {"..", ".."},
      {"a/.", "."},
      {"\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9.txt"},
      {"x/.profile\0.txt"s, ".profile\0.txt"s},  // kept whole, so the report names it
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(output_name_from_file_name(c.file_name), c.name) << c.file_name;
  }
}

TEST(OutputName, ANulByteNamesNoFile) {
  EXPECT_TRUE(can_name_a_file("report.pdf"));
  EXPECT_TRUE(can_name_a_file(""));
  EXPECT_FALSE(can_name_a_file(".profile\0.txt"s));
  EXPECT_FALSE(can_name_a_file("\0"s));
}

}  // namespace
}  // namespace ostrak
