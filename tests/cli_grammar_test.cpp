// The command-line grammar and exit statuses, through the real executable.
#include <gtest/gtest.h>

#include <algorithm>

#include "encryptor.hpp"
#include "process.hpp"

namespace {

using testkit::program_path;
using testkit::run_process;

testkit::ProcessResult run(const std::vector<std::string>& args) {
  return run_process(program_path(), args);
}

constexpr std::string_view kLongAbout =
    "CLI tool to decrypt files encrypted with Vudazare Zodaz.\n"
    "Supports modes: Password (PBKDF2/Argon2id) and Certificate (X.509).\n"
    "Algorithms: AES-GCM-256, ChaCha20-Poly1305.\n"
    "Formats: .cry (JSON) or .zip (containing .cry file).";
constexpr std::string_view kAbout = "Veltrane Daride - Decrypt .ostrak files (.cry or .zip)";

TEST(CliGrammar, LongHelpShowsTheFourLineAbout) {
  const auto result = run({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find(kLongAbout), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("decrypt"), std::string::npos);
  EXPECT_NE(result.out.find("info"), std::string::npos);
  EXPECT_EQ(result.err, "");
}

TEST(CliGrammar, ShortHelpShowsTheOneLineAbout) {
  const auto result = run({"-h"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find(kAbout), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("Supports modes"), std::string::npos);
}

TEST(CliGrammar, SubcommandHelpListsItsArguments) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"decrypt", "--help"}, {"decrypt", "-h"}, {"help", "decrypt"}}) {
    const auto result = run(args);
    EXPECT_EQ(result.status, 0) << args.back();
    EXPECT_NE(result.out.find("Decrypt a .cry or .zip file"), std::string::npos) << result.out;
    for (const char* piece : {"--input", "FILE", "--output", "--password", "PASSWORD", "--force",
                              "--verbose", "Encrypted file to decrypt (.cry or .zip)"}) {
      EXPECT_NE(result.out.find(piece), std::string::npos) << piece << "\n" << result.out;
    }
  }
  const auto info = run({"info", "--help"});
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("Encrypted file to analyze (.cry or .zip)"), std::string::npos);
  EXPECT_NE(info.out.find("Verbose mode (show all details)"), std::string::npos);
}

TEST(CliGrammar, HelpSubcommandAloneShowsTopLevelHelp) {
  const auto result = run({"help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find(kLongAbout), std::string::npos) << result.out;
}

TEST(CliGrammar, VersionOnTopLevelOnly) {
  for (const char* flag : {"--version", "-V"}) {
    const auto result = run({flag});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "vizaraze-vizedo 1.0.0\n");
  }
  const auto on_subcommand = run({"decrypt", "--version"});
  EXPECT_EQ(on_subcommand.status, 2);
  EXPECT_EQ(on_subcommand.out, "");
  EXPECT_NE(on_subcommand.err, "");
}

TEST(CliGrammar, UsageErrorsEndWithStatus2OnStandardError) {
  const std::vector<std::vector<std::string>> cases = {
      {"decrypt"},                            // missing --input
      {"decrypt", "-i"},                      // missing value
      {"info"},                               // missing file
      {"info", "a.cry", "b.cry"},             // extra positional
      {"-v", "info", "a.cry"},                // -v belongs to the subcommands
      {"frobnicate"},                         // unknown subcommand
      {"decrypt", "-i", "a.cry", "--bogus"},  // unknown option
      {"help", "frobnicate"},                 // help for an unknown subcommand
      {"info", "-V", "a.cry"},                // no version on subcommands
      {"decrypt", "-i", "a", "-i", "b"},      // an option given twice
      {"decrypt", "-i", "a", "--force=no"},   // flags take no value
      {"info", "--verbose=0", "a.cry"},
  };
  for (const auto& args : cases) {
    const auto result = run(args);
    EXPECT_EQ(result.status, 2) << testing::PrintToString(args) << result.err;
    EXPECT_EQ(result.out, "") << testing::PrintToString(args);
    EXPECT_NE(result.err, "") << testing::PrintToString(args);
  }
  EXPECT_NE(run({"decrypt"}).err.find("--input"), std::string::npos);
}

TEST(CliGrammar, LoneEndOfOptionsPrintsHelpOnStandardError) {
  const auto result = run({"--"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("decrypt"), std::string::npos) << result.err;
}

TEST(CliGrammar, ArgumentsThatAreNotUtf8AreUsageErrors) {
  const auto result = run({"info", "bad\xff.cry"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.find("File not found"), std::string::npos);
}

TEST(CliGrammar, MissingInputIsACommandError) {
  const auto result = run({"info", "no/such dir/x.cry"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Error: File not found: no/such dir/x.cry\n");
}

TEST(CliGrammar, DecryptOptionsParseInAnyOrder) {
  const std::vector<std::vector<std::string>> cases = {
      {"decrypt", "-i", "missing.cry", "-p", "pw"},
      {"decrypt", "-f", "-v", "-o", "out.bin", "--input", "missing.cry"},
      {"decrypt", "--input=missing.cry", "--password="},
      {"decrypt", "--output", "out.bin", "-p", "", "-i", "missing.cry", "--force", "--verbose"},
  };
  for (const auto& args : cases) {
    const auto result = run(args);
    EXPECT_EQ(result.status, 1) << testing::PrintToString(args) << result.err;
    EXPECT_EQ(result.err, "Error: File not found: missing.cry\n") << testing::PrintToString(args);
  }
}

// Without arguments the program opens its window; with no display to open it on (over ssh,
// for instance) it says so on one line that points to the command line.
TEST(CliGrammar, BareStartWithoutADisplayPointsToTheCommandLine) {
  testkit::ProcessOptions no_display;
  no_display.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  const auto result = run_process(program_path(), {}, no_display);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_TRUE(result.err.ends_with("\n"));
  EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
}

// A display that cannot be opened is a start-up fault of the window.
TEST(CliGrammar, BareStartWithAnUnreachableDisplayIsAnInternalFault) {
  testkit::ProcessOptions broken_display;
  broken_display.env = {{"DISPLAY", ":4711"}, {"WAYLAND_DISPLAY", ""}};
  const auto result = run_process(program_path(), {}, broken_display);
  EXPECT_EQ(result.status, 101);
  EXPECT_NE(result.err.find("failed to run the application"), std::string::npos) << result.err;
}

TEST(CliGrammar, ClosedStandardOutputIsHarmless) {
  testkit::ProcessOptions options;
  options.close_stdout = true;
  const auto result = run_process(program_path(), {"--help"}, options);
  EXPECT_EQ(result.status, 0);
}

}  // namespace
