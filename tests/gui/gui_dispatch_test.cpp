// Routing by command name and reading the arguments, as the page's calls arrive.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "command_calls.hpp"
#include "encryptor.hpp"

namespace {

using guitest::call_text;
using guitest::dispatch;
using veltrane::gui::shell::Reply;

// Each name differs from a handled one only by letter case, a space at one end, a trailing suffix,
// a shortened stem or an embedded NUL, or it is empty or written in a plugin-style form. Every one
// must make dispatch return false without calling either callback.
TEST(CommandRouting, OnlyTheExactNamesAreHandledAndOthersAreLeftToTheShell) {
  // The explicit length of 13 keeps the trailing NUL inside the name, so the test sees whether
  // matching compares the full length rather than stopping at the NUL.
  for (const std::string& name : std::vector<std::string>{
           "Decrypt_file", "decrypt_file ", " get_file_info", "GET_FILE_INFO", "decrypt",
           "get_file_info_", "", "plugin:app|version", std::string("decrypt_file\0", 13)}) {
    bool ran = false;
    bool answered = false;
    // dispatch takes the command name, the raw argument text, a reply callback and a task spawner;
    // it returns whether it took the call. The name is streamed after each failure so the row can
    // be identified.
    EXPECT_FALSE(dispatch(
        name, "{}", [&](Reply) { answered = true; }, [&](std::function<void()>) { ran = true; }))
        << name;
    EXPECT_FALSE(ran) << name;
    EXPECT_FALSE(answered) << name;
  }
}

// The handling work must be handed to the spawner and run there; answering inside dispatch itself
// would make replies 1 before queued() is called.
TEST(CommandRouting, AHandledRequestIsAnsweredFromItsTaskNotBeforeIt) {
  std::function<void()> queued;
  int replies = 0;
  // The path does not exist, so the task will end in a refusal; this test only counts that exactly
  // one reply is sent, whatever its content.
  ASSERT_TRUE(dispatch(
      "get_file_info", R"({"filePath":"/nonexistent/doc.cry"})", [&](Reply) { ++replies; },
      [&](std::function<void()> task) { queued = task; }));
  EXPECT_EQ(replies, 0);
  // This fails when the spawner was never called, so the std::function is still empty and calling
  // it would throw.
  ASSERT_TRUE(queued);
  queued();
  EXPECT_EQ(replies, 1);
}

// Each row's arguments, with PATH standing for a real document beside which nothing must
// appear when the call is refused.
struct ArgumentCase {
  std::string label;
  std::string command;
  std::string arguments;
  std::string rejection;  // empty: the arguments are read and the command runs
};

// gtest uses this overload to name a failing row by its label instead of dumping the struct's
// bytes.
void PrintTo(const ArgumentCase& c, std::ostream* out) {
  *out << c.label;
}

class ArgumentReading : public testing::TestWithParam<ArgumentCase> {};

// Every "PATH" in the template becomes the real document path; for example {"filePath":["PATH"]}
// becomes a one-element array holding that path.
std::string with_path(std::string text, const std::string& path) {
  // Each search starts again from the beginning, and 4 is the length of "PATH".
  for (std::size_t at; (at = text.find("PATH")) != std::string::npos;) text.replace(at, 4, path);
  return text;
}

TEST_P(ArgumentReading, RefusesTheFirstBadArgumentBeforeTheCommandRuns) {
  const ArgumentCase& c = GetParam();
  const testkit::ScratchDir dir;
  // A document whose fileName names a file that must not appear unless the command ran.
  testkit::DocumentRecipe recipe;
  recipe.file_name = "decrypted.txt";
  testkit::write_file(dir / "doc.cry", testkit::make_document(recipe, testkit::bytes_of("hi")));

  // call_text sends the argument text as written, so rows can pass text that is not JSON or is not
  // a JSON object.
  const auto reply = call_text(c.command, with_path(c.arguments, (dir / "doc.cry").string()));
  // For rows that should be accepted, only the resolution is checked; the reply text is printed to
  // help diagnose an unexpected refusal.
  if (c.rejection.empty()) {
    EXPECT_TRUE(reply.resolved) << reply.text;
    return;
  }
  EXPECT_FALSE(reply.resolved);
  EXPECT_EQ(reply.text, c.rejection);
  // A refused call must stop before the command writes anything, so the file named by the
  // document's fileName never appears.
  EXPECT_FALSE(std::filesystem::exists(dir / "decrypted.txt"));
}

// Each argument refusal is this prefix, naming the argument and the command, followed by the
// reason, such as "missing".
const std::string kBadFilePath = "invalid argument `filePath` for command `decrypt_file`: ";
const std::string kBadPassword = "invalid argument `password` for command `decrypt_file`: ";
const std::string kBadOutputPath = "invalid argument `outputPath` for command `decrypt_file`: ";
const std::string kBadInfoPath = "invalid argument `filePath` for command `get_file_info`: ";

// Together the rows show that keys match exactly, with no case or space folding. filePath is
// checked before password, so the FirstRefusalWins row reports only filePath. outputPath may be
// absent or null, and unknown keys are ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentReading,
    testing::Values(
        ArgumentCase{"MissingFilePath", "decrypt_file", R"({"password":"p"})",
                     kBadFilePath + "missing"},
        ArgumentCase{"FilePathNumber", "decrypt_file", R"({"filePath":5,"password":"p"})",
                     kBadFilePath + "expected a string, got number"},
        ArgumentCase{"FilePathNull", "decrypt_file", R"({"filePath":null,"password":"p"})",
                     kBadFilePath + "expected a string, got null"},
        ArgumentCase{"FilePathArray", "decrypt_file", R"({"filePath":["PATH"],"password":"p"})",
                     kBadFilePath + "expected a string, got array"},
        ArgumentCase{"KeyInOtherCase", "decrypt_file", R"({"FilePath":"PATH","password":"p"})",
                     kBadFilePath + "missing"},
        ArgumentCase{"KeyWithTrailingSpace", "decrypt_file",
                     R"({"filePath ":"PATH","password":"p"})", kBadFilePath + "missing"},
        ArgumentCase{"MissingPassword", "decrypt_file", R"({"filePath":"PATH"})",
                     kBadPassword + "missing"},
        ArgumentCase{"PasswordNull", "decrypt_file", R"({"filePath":"PATH","password":null})",
                     kBadPassword + "expected a string, got null"},
        ArgumentCase{"PasswordBoolean", "decrypt_file", R"({"filePath":"PATH","password":true})",
                     kBadPassword + "expected a string, got boolean"},
        ArgumentCase{"FirstRefusalWins", "decrypt_file", R"({"filePath":1,"password":null})",
                     kBadFilePath + "expected a string, got number"},
        ArgumentCase{"OutputPathNumber", "decrypt_file",
                     R"({"filePath":"PATH","password":"correct horse","outputPath":5})",
                     kBadOutputPath + "expected a string or null, got number"},
        ArgumentCase{"OutputPathObject", "decrypt_file",
                     R"({"filePath":"PATH","password":"correct horse","outputPath":{}})",
                     kBadOutputPath + "expected a string or null, got object"},
        ArgumentCase{"NotAnObject", "decrypt_file", R"(["PATH","p"])",
                     "invalid arguments for command `decrypt_file`: expected a JSON object"},
        ArgumentCase{"NotJson", "get_file_info", R"({"filePath":)",
                     "invalid arguments for command `get_file_info`: expected a JSON object"},
        ArgumentCase{"InfoMissingPath", "get_file_info", "{}", kBadInfoPath + "missing"},
        ArgumentCase{"InfoPathNumber", "get_file_info", R"({"filePath":1.5})",
                     kBadInfoPath + "expected a string, got number"},
        ArgumentCase{"ExtraKeyIgnored", "get_file_info", R"({"filePath":"PATH","verbose":true})",
                     ""},
        ArgumentCase{"OutputPathNull", "decrypt_file",
                     R"({"filePath":"PATH","password":"p","outputPath":null})", ""},
        ArgumentCase{"OutputPathAbsent", "decrypt_file", R"({"filePath":"PATH","password":"p"})",
                     ""}),
    [](const auto& info) { return info.param.label; });

}  // namespace
