// The README's first-decrypt commands, run exactly as written against the committed examples.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli_sandbox.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWelcome =
    "Hello! If you can read this, vizaraze-vizedo decrypted its first document.\n"
    "The same document also sits inside examples/welcome.zip.\n";

// The README text from the "## First decrypt" heading to the next heading.
std::string first_decrypt_section() {
  const std::string readme = testkit::read_file(fs::path(VELTRANE_SOURCE_DIR) / "README.md");
  const std::size_t start = readme.find("## First decrypt\n");
  if (start == std::string::npos) return {};
  const std::size_t end = readme.find("\n## ", start + 1);
  return readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The arguments of each "./run.sh ..." line of the section's first code block.
std::vector<std::vector<std::string>> commands_in(const std::string& section) {
  const std::size_t open = section.find("```sh\n");
  const std::size_t close = section.find("```", open + 6);
  std::vector<std::vector<std::string>> commands;
  if (open == std::string::npos || close == std::string::npos) return commands;
  for (const auto& line : testkit::lines_of(section.substr(open + 6, close - open - 6))) {
    std::istringstream words(line);
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    if (!args.empty() && args.front() == "./run.sh") {
      commands.emplace_back(args.begin() + 1, args.end());
    }
  }
  return commands;
}

TEST(ReadmeExamples, FirstDecryptWorksAsWritten) {
  const std::string section = first_decrypt_section();
  ASSERT_FALSE(section.empty()) << "README.md has no \"## First decrypt\" section";
  const auto commands = commands_in(section);
  ASSERT_EQ(commands.size(), 2u) << section;
  for (const auto& command : commands) {
    for (const auto& word : command) {  // plain words, so that a shell would split them alike
      ASSERT_EQ(word.find_first_of("'\"\\$*?~`"), std::string::npos) << word;
    }
  }

  // run.sh works from the repository folder; a copy of examples/ stands in for it.
  const testkit::CliSandbox box;
  fs::copy(fs::path(VELTRANE_SOURCE_DIR) / "examples", box.work() / "examples");

  const auto info = box.run(commands[0]);
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_TRUE(info.out.starts_with("File information: examples/welcome.zip\n")) << info.out;

  const auto decrypt = box.run(commands[1]);
  ASSERT_EQ(decrypt.status, 0) << decrypt.err;
  ASSERT_EQ(decrypt.out, "Successfully decrypted to: welcome.txt\n");
  EXPECT_NE(section.find("`Successfully decrypted to: welcome.txt`"), std::string::npos);
  EXPECT_EQ(testkit::read_file(box.work() / "welcome.txt"), kWelcome);
}

}  // namespace
