// The public JSON parsing suite, each case wrapped as the value of a key the document does
// not define: cases that must parse load, cases that must not are refused, none crashes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "encryptor.hpp"
#include "ostrak/document_reader.hpp"

namespace ostrak {
namespace {

const std::filesystem::path kSuite =
    std::filesystem::path(VELTRANE_SHARED_DIR) / "peer-suites/JSONTestSuite/test_parsing";

TEST(JsonConformance, ParsingSuiteWrappedAsSkippedValue) {
  if (!std::filesystem::is_directory(kSuite)) {
    // A developer's checkout may lack the suite; continuous integration and test.sh must have it.
    const char* ci = std::getenv("CI");
    const bool required = (ci != nullptr && std::string_view(ci) == "true") ||
                          std::getenv("VELTRANE_REQUIRE_PEER_SUITES") != nullptr;
    if (required) FAIL() << "suite not found at " << kSuite;
    GTEST_SKIP() << "suite not found at " << kSuite;
  }
  std::vector<std::string> wrong;
  std::size_t must_parse = 0;
  std::size_t must_fail = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSuite)) {
    const std::string name = entry.path().filename();
    const std::string wrapped = "{\"x\": " + testkit::read_file(entry.path()) + "}";
    const bool loaded = read_document_from_bytes(as_bytes(wrapped)).has_value();
    if (name.starts_with("y_")) {
      ++must_parse;
      if (!loaded) wrong.push_back(name + " was refused");
    } else if (name.starts_with("n_")) {
      ++must_fail;
      if (loaded) wrong.push_back(name + " was accepted");
    }
  }
  EXPECT_GT(must_parse, 0u);
  EXPECT_GT(must_fail, 0u);
  for (const auto& problem : wrong) ADD_FAILURE() << problem;
}

}  // namespace
}  // namespace ostrak
