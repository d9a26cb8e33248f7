// Where the command line keeps a password: wiped memory from where it is read to the key
// derivation, and not in the process's argument list once parsed. Freed memory is watched
// for the password (see freed_memory_watch.hpp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "cli/commands.hpp"
#include "cli/grammar.hpp"
#include "cli/password_argument.hpp"
#include "cli/password_line.hpp"
#include "encryptor.hpp"
#include "freed_memory_watch.hpp"
#include "platform/terminal.hpp"

namespace {

using ostrak::SecretText;
using testkit::FreedMemoryWatch;

// Long enough to outgrow every buffer on the way; the watch looks for its first 24 bytes.
const std::string kPassword = [] {
  std::string text;
  while (text.size() < 300) text += "correct-horse-battery-staple-";
  return text;
}();
const std::string kPasswordStart = kPassword.substr(0, 24);

// Arguments as the process gets them: writable, each ending in a NUL.
class Argv {
 public:
  explicit Argv(const std::vector<std::string>& args) {
    storage_.push_back(text_of("vizaraze-vizedo"));
    for (const std::string& arg : args) storage_.push_back(text_of(arg));
    for (auto& arg : storage_) pointers_.push_back(arg.data());
    pointers_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(storage_.size()); }
  char** argv() { return pointers_.data(); }
  // Argument `index` as bytes, its NUL bytes included.
  std::string bytes(std::size_t index) const {
    return std::string(storage_[index].begin(), storage_[index].end() - 1);
  }

 private:
  static std::vector<char> text_of(const std::string& text) {
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    return bytes;
  }
  std::vector<std::vector<char>> storage_;
  std::vector<char*> pointers_;
};

TEST(CliSecret, ThePasswordIsWipedFromTheArgumentListOnceParsed) {
  const std::string zeros(2, '\0');
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> after;  // every argument after parsing, the program name left out
  };
  const std::vector<Case> cases = {
      {{"decrypt", "-i", "pw", "-p", "pw"}, {"decrypt", "-i", "pw", "-p", zeros}},
      {{"decrypt", "--password", "pw", "-i", "a.cry"},
       {"decrypt", "--password", zeros, "-i", "a.cry"}},
      {{"decrypt", "--password=pw", "-i", "a.cry"},
       {"decrypt", "--password=" + zeros, "-i", "a.cry"}},
      {{"decrypt", "-ppw", "-i", "a.cry"}, {"decrypt", "-p" + zeros, "-i", "a.cry"}},
      {{"decrypt", "-fp", "pw", "-i", "a.cry"}, {"decrypt", "-fp", zeros, "-i", "a.cry"}},
      {{"decrypt", "-p", "", "-i", "a.cry"}, {"decrypt", "-p", "", "-i", "a.cry"}},
      {{"decrypt", "-i", "a.cry"}, {"decrypt", "-i", "a.cry"}},
      {{"info", "pw"}, {"info", "pw"}},
  };
  for (const Case& c : cases) {
    Argv argv(c.args);
    const auto parsed = veltrane::cli::parse_command_line(argv.argc(), argv.argv());
    ASSERT_TRUE(parsed) << testing::PrintToString(c.args) << parsed.error().text;
    veltrane::cli::wipe_password_argument(*parsed, argv.argc(), argv.argv());
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      EXPECT_EQ(argv.bytes(i + 1), c.after[i]) << testing::PrintToString(c.args) << " at " << i;
    }
  }
}

// A password as short as most lies inside the parser's string objects, in the storage of the
// argument list it pops from.
TEST(CliSecret, AShortPasswordGivenAsItsOwnArgumentLeavesNoCopyBehind) {
  const std::string password = "short-secret-pw";
  Argv argv({"decrypt", "-i", "a.cry", "-p", password});
  const FreedMemoryWatch watch(password);
  {
    const auto parsed = veltrane::cli::parse_command_line(argv.argc(), argv.argv());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(std::string_view(*std::get<veltrane::cli::DecryptArgs>(*parsed).password), password);
  }
  EXPECT_EQ(watch.blocks_holding_secret(), 0u);
}

// The terminal's line arrives one byte at a time: a buffer outgrown on the way must not be
// given back holding the start of the password.
TEST(CliSecret, TheTypedLineLeavesNoCopyBehind) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string typed = kPassword + "\n";
  ASSERT_EQ(::write(ends[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ::close(ends[1]);
  const FreedMemoryWatch watch(kPasswordStart);
  {
    auto line = veltrane::platform::read_secret_line(ends[0]);
    ASSERT_TRUE(line);
    auto password = veltrane::cli::password_from_line(std::move(*line));
    ASSERT_TRUE(password);
    EXPECT_EQ(std::string_view(*password), kPassword);
  }
  ::close(ends[0]);
  EXPECT_EQ(watch.blocks_holding_secret(), 0u);
}

TEST(CliSecret, ARefusedLineIsWipedToo) {
  for (const std::string& line : {kPassword, kPassword + "\xff\n", kPassword + "\r"}) {
    const SecretText text(line);
    const FreedMemoryWatch watch(kPasswordStart);
    EXPECT_FALSE(veltrane::cli::password_from_line(text)) << line.size();
    EXPECT_EQ(watch.blocks_holding_secret(), 0u) << line.size();
  }
}

// The password given with -p, through the decryption to the end of the command.
TEST(CliSecret, ThePasswordOfTheCommandLineLeavesNoCopyBehind) {
  const testkit::ScratchDir dir;
  testkit::DocumentRecipe recipe;
  recipe.password = kPassword;
  testkit::write_file(dir / "doc.cry",
                      testkit::make_document(recipe, testkit::bytes_of("in confidence")));
  const std::string input = (dir / "doc.cry").string();
  const std::string output = (dir / "plain.txt").string();

  const FreedMemoryWatch watch(kPasswordStart);
  {
    std::optional<SecretText> password(std::in_place, kPassword);
    const auto decrypted = veltrane::cli::cmd_decrypt(input, output, password, false, false);
    ASSERT_TRUE(decrypted) << decrypted.error().message();
  }
  EXPECT_EQ(watch.blocks_holding_secret(), 0u);
  EXPECT_EQ(testkit::read_file(output), "in confidence");
}

}  // namespace
