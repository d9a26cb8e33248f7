// The user's temporary folder, in this process and through the executable.
#include "platform/temporary_folder.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "cli_sandbox.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kVariables[] = {"TMPDIR", "TMP", "TEMP", "TEMPDIR"};

// Sets the four variables as a case says (none: unset) and puts them back afterwards.
class TemporaryEnvironment {
 public:
  explicit TemporaryEnvironment(const std::map<std::string, std::string>& values) {
    for (const char* name : kVariables) {
      const char* value = ::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
      const auto wanted = values.find(name);
      if (wanted == values.end()) {
        ::unsetenv(name);
      } else {
        ::setenv(name, wanted->second.c_str(), 1);
      }
    }
  }
  ~TemporaryEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(TemporaryFolder, AnEmptyVariableCountsAsUnset) {
  const testkit::CliSandbox box;
  const std::string mine = box.temp().string();
  const std::string missing = (box.temp() / "missing").string();
  const std::string file = box.put("file", "not a folder");
  struct Case {
    std::map<std::string, std::string> environment;
    std::optional<std::string> folder;  // none: fails
    std::errc error = {};
  };
  const Case cases[] = {
      {{{"TMPDIR", mine}}, mine},
      {{{"TMPDIR", ""}, {"TMP", mine}}, mine},
      {{{"TMPDIR", ""}, {"TMP", ""}, {"TEMP", ""}, {"TEMPDIR", mine}}, mine},
      {{{"TMPDIR", ""}, {"TMP", ""}}, "/tmp"},
      {{}, "/tmp"},
      {{{"TMPDIR", missing}, {"TMP", mine}}, std::nullopt, std::errc::no_such_file_or_directory},
      {{{"TMPDIR", (box.work() / file).string()}}, std::nullopt, std::errc::not_a_directory},
  };
  for (const Case& c : cases) {
    const TemporaryEnvironment environment(c.environment);
    const auto folder = veltrane::platform::user_temporary_folder();
    if (c.folder) {
      ASSERT_TRUE(folder.has_value()) << folder.error().message();
      EXPECT_EQ(folder->string(), *c.folder);
    } else {
      ASSERT_FALSE(folder.has_value()) << folder->string();
      EXPECT_EQ(folder.error(), c.error);
    }
  }
}

// A .zip input is extracted into TMP when TMPDIR is set to nothing.
TEST(TemporaryFolder, TheCommandLineExtractsPastAnEmptyTmpdir) {
  const testkit::CliSandbox box;
  testkit::DocumentRecipe recipe;
  box.put_zip("doc.zip", {{"doc.cry", testkit::make_document(recipe, testkit::bytes_of("x"))}});
  testkit::ProcessOptions options;
  options.working_dir = box.work();
  options.env = {{"TMPDIR", ""}, {"TMP", box.temp().string()}};
  const auto result = testkit::run_process(testkit::program_path(), {"info", "doc.zip"}, options);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(fs::is_empty(box.temp()));
}

}  // namespace
