// The command-line grammar, in process; and, through the real executable, how main prints
// the parser's replies and which status it ends with.
#include "cli/grammar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "process.hpp"

namespace {

using veltrane::cli::Cli;
using veltrane::cli::DecryptArgs;
using veltrane::cli::InfoArgs;
using veltrane::cli::ParserReply;
using Stream = ParserReply::Stream;
using Args = std::vector<std::string>;

// Builds argv as main would get it: a program path first, then each argument, then a terminating
// null pointer.
std::expected<Cli, ParserReply> parse(Args args) {
  // args is taken by value, so this insertion leaves the caller's list untouched.
  args.insert(args.begin(), "/usr/local/bin/vizaraze-vizedo");
  std::vector<const char*> argv;
  // The pointers refer to the strings inside args, which stays unchanged and alive until the parse
  // call returns.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  // argc counts the program path but not the trailing null pointer, as main's argc does.
  return veltrane::cli::parse_command_line(static_cast<int>(args.size()), argv.data());
}

// The reply to a command line that must not run a command.
ParserReply reply_to(const Args& args) {
  // When the line does parse as a command, the test is marked failed but carries on with an empty
  // reply, so the caller's later expectations still run.
  auto parsed = parse(args);
  if (parsed) {
    ADD_FAILURE() << "parsed as a command: " << testing::PrintToString(args);
    return {};
  }
  return parsed.error();
}

bool contains(const std::string& text, std::string_view piece) {
  return text.find(piece) != std::string::npos;
}

// The long about: --help and the bare help subcommand print it, while -h prints the shorter
// kAbout, as the next test checks.
constexpr std::string_view kLongAbout =
    "CLI tool to decrypt files encrypted with Vudazare Zodaz.\n"
    "Supports modes: Password (PBKDF2/Argon2id) and Certificate (X.509).\n"
    "Algorithms: AES-GCM-256, ChaCha20-Poly1305.\n"
    "Formats: .cry (JSON) or .zip (containing .cry file).";
constexpr std::string_view kAbout = "Veltrane Daride - Decrypt .ostrak files (.cry or .zip)";

// Each help spelling must reply on standard output with status 0, show its about text, and list
// both subcommands.
TEST(CliGrammar, HelpGoesToStandardOutputWithTheAboutOfItsLength) {
  for (const auto& [args, about] : std::vector<std::pair<Args, std::string_view>>{
           {{"--help"}, kLongAbout}, {{"help"}, kLongAbout}, {{"-h"}, kAbout}}) {
    const ParserReply reply = reply_to(args);
    EXPECT_EQ(reply.stream, Stream::Output) << args[0];
    EXPECT_EQ(reply.status, 0) << args[0];
    EXPECT_TRUE(contains(reply.text, about)) << reply.text;
    EXPECT_TRUE(contains(reply.text, "decrypt") && contains(reply.text, "info")) << reply.text;
  }
  // Checks that -h leaves out the long about's later lines, not merely that the short one is
  // present.
  EXPECT_FALSE(contains(reply_to({"-h"}).text, "Supports modes"));
  // --help must open with the long about, not just contain it somewhere.
  EXPECT_TRUE(reply_to({"--help"}).text.starts_with(kLongAbout));
}

TEST(CliGrammar, SubcommandHelpListsItsArguments) {
  for (const Args& args :
       std::vector<Args>{{"decrypt", "--help"}, {"decrypt", "-h"}, {"help", "decrypt"}}) {
    const ParserReply reply = reply_to(args);
    EXPECT_EQ(reply.stream, Stream::Output);
    EXPECT_EQ(reply.status, 0) << testing::PrintToString(args);
    EXPECT_TRUE(contains(reply.text, "Decrypt a .cry or .zip file")) << reply.text;
    EXPECT_TRUE(contains(reply.text, "vizaraze-vizedo decrypt")) << reply.text;
    for (const char* piece : {"--input", "FILE", "--output", "--password", "PASSWORD", "--force",
                              "--verbose", "Encrypted file to decrypt (.cry or .zip)"}) {
      EXPECT_TRUE(contains(reply.text, piece)) << piece << "\n" << reply.text;
    }
    EXPECT_FALSE(contains(reply.text, "Supports modes")) << reply.text;
  }
  const ParserReply info = reply_to({"info", "--help"});
  EXPECT_EQ(info.status, 0);
  EXPECT_TRUE(contains(info.text, "Encrypted file to analyze (.cry or .zip)"));
  EXPECT_TRUE(contains(info.text, "Verbose mode (show all details)"));
}

// --version and -V work only before any subcommand; after one they are usage errors on standard
// error.
TEST(CliGrammar, VersionOnTopLevelOnly) {
  for (const char* flag : {"--version", "-V"}) {
    const ParserReply reply = reply_to({flag});
    EXPECT_EQ(reply.stream, Stream::Output);
    EXPECT_EQ(reply.status, 0);
    // The exact text, trailing newline included.
    EXPECT_EQ(reply.text, "vizaraze-vizedo 1.0.0\n");
  }
  const ParserReply on_subcommand = reply_to({"decrypt", "--version"});
  EXPECT_EQ(on_subcommand.stream, Stream::Error);
  EXPECT_EQ(on_subcommand.status, 2);
}

TEST(CliGrammar, UsageErrorsGoToStandardErrorWithStatus2) {
  // Every line here must be refused with status 2 on standard error and a non-empty text; the
  // trailing comments name the reason for each.
  const std::vector<Args> cases = {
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
      {"decrypt", "--", "--password="},  // after "--" an empty value is no option's
      {"--"},                            // nothing left to name a command: the help
  };
  for (const Args& args : cases) {
    const ParserReply reply = reply_to(args);
    EXPECT_EQ(reply.stream, Stream::Error) << testing::PrintToString(args);
    EXPECT_EQ(reply.status, 2) << testing::PrintToString(args);
    EXPECT_NE(reply.text, "") << testing::PrintToString(args);
  }
  // A missing required option is named in the error.
  EXPECT_TRUE(contains(reply_to({"decrypt"}).text, "--input"));
  // A lone "--" leaves no subcommand, so the reply includes the long about even though it goes to
  // standard error with status 2.
  EXPECT_TRUE(contains(reply_to({"--"}).text, kLongAbout));
  // Help for an unknown subcommand ends at its usage line, with no "For more information" hint,
  // unlike the errors in the next test.
  EXPECT_EQ(reply_to({"help", "frobnicate"}).text,
            "error: unrecognized subcommand 'frobnicate'\n\nvizaraze-vizedo help [COMMAND]\n");
}

// A misspelt command or option is named, before any argument it leaves missing, over the usage
// line of the command being read.
TEST(CliGrammar, UnrecognisedArgumentsAreNamedBeforeMissingOnes) {
  const std::string top_usage = "Usage: vizaraze-vizedo [OPTIONS] SUBCOMMAND\n";
  const std::string decrypt_usage = "Usage: vizaraze-vizedo decrypt [OPTIONS]\n";
  const std::string hint = "\nFor more information, try '--help'.\n";
  // A misspelt subcommand is reported even when options follow it; after "--" the same word is an
  // unexpected argument instead; a missing --input is reported only when nothing else is
  // unrecognised.
  const std::vector<std::pair<Args, std::string>> cases = {
      {{"decript"}, "error: unrecognized subcommand 'decript'\n\n" + top_usage + hint},
      {{"decript", "-i", "a.cry"},
       "error: unrecognized subcommand 'decript'\n\n" + top_usage + hint},
      {{"--", "decript"},
       "error: The following argument was not expected: decript\n\n" + top_usage + hint},
      {{"decrypt", "--bogus"},
       "error: The following argument was not expected: --bogus\n\n" + decrypt_usage + hint},
      {{"decrypt"}, "error: --input is required\n\n" + decrypt_usage + hint},
      {{"info", "--bogus"},
       "error: The following argument was not expected: --bogus\n\n"
       "Usage: vizaraze-vizedo info [OPTIONS] FILE\n" +
           hint},
  };
  for (const auto& [args, expected] : cases) {
    const ParserReply reply = reply_to(args);
    EXPECT_EQ(reply.stream, Stream::Error) << testing::PrintToString(args);
    EXPECT_EQ(reply.status, 2) << testing::PrintToString(args);
    EXPECT_EQ(reply.text, expected) << testing::PrintToString(args);
  }
}

TEST(CliGrammar, ArgumentsThatAreNotUtf8AreUsageErrors) {
  // Argument numbers count from the program path as 0, so "info" is 1 and the file name, whose
  // 0xff byte can never occur in UTF-8, is 2.
  const ParserReply reply = reply_to({"info", "bad\xff.cry"});
  EXPECT_EQ(reply.stream, Stream::Error);
  EXPECT_EQ(reply.status, 2);
  // This hint names the program, unlike the plain '--help' hint of other usage errors.
  EXPECT_EQ(reply.text,
            "error: argument 2 is not valid UTF-8 text\n\n"
            "For more information, try 'vizaraze-vizedo --help'.\n");
}

TEST(CliGrammar, CommandsParseInAnyOrderAndSpelling) {
  // Covers short and long spellings, the "=" form, empty values (kept as empty strings, not
  // treated as absent) and "--" turning the next word into the positional input even when it looks
  // like an option.
  const std::vector<std::pair<Args, Cli>> cases = {
      {{"decrypt", "-i", "in.cry", "-p", "pw"}, DecryptArgs{.input = "in.cry", .password = "pw"}},
      {{"decrypt", "-f", "-v", "-o", "out.bin", "--input", "in.cry"},
       DecryptArgs{.input = "in.cry", .output = "out.bin", .force = true, .verbose = true}},
      {{"decrypt", "--input=in.cry", "--password="},
       DecryptArgs{.input = "in.cry", .password = ""}},
      {{"decrypt", "--output=", "-i", "in.cry"}, DecryptArgs{.input = "in.cry", .output = ""}},
      {{"decrypt", "--output", "out.bin", "-p", "", "-i", "in.cry", "--force", "--verbose"},
       DecryptArgs{
           .input = "in.cry", .output = "out.bin", .password = "", .force = true, .verbose = true}},
      {{"info", "a.cry"}, InfoArgs{.input = "a.cry"}},
      {{"info", "-v", "a.cry"}, InfoArgs{.input = "a.cry", .verbose = true}},
      {{"info", "--", "--verbose="}, InfoArgs{.input = "--verbose="}},
      {{"info", "--", "-v"}, InfoArgs{.input = "-v"}},
  };
  for (const auto& [args, expected] : cases) {
    const auto parsed = parse(args);
    ASSERT_TRUE(parsed) << testing::PrintToString(args) << parsed.error().text;
    // Each expected value converts to Cli, so the comparison checks both which command was chosen
    // and every field, including those left at their defaults.
    EXPECT_TRUE(*parsed == expected) << testing::PrintToString(args);
  }
}

// ---- main: printing the replies, statuses, and the standard streams ----

using testkit::ProcessOptions;
using testkit::program_path;
using testkit::run_process;

// Runs the built executable as a child process and collects its status and both streams.
testkit::ProcessResult run(const Args& args) {
  return run_process(program_path(), args);
}

// Help goes only to standard output with status 0; a usage error goes only to standard error with
// status 2.
TEST(CliMain, PrintsHelpToStandardOutputAndUsageErrorsToStandardError) {
  const auto help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(contains(help.out, kLongAbout)) << help.out;
  EXPECT_EQ(help.err, "");

  const auto usage = run({"info", "a.cry", "b.cry"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.out, "");
  EXPECT_TRUE(usage.err.starts_with("error: ")) << usage.err;
}

TEST(CliMain, AFailedCommandIsReportedWithStatus1) {
  // The directory does not exist; the message repeats the path as given, space included, and
  // status 1 keeps a failed command apart from usage errors (2).
  const auto result = run({"info", "no/such dir/x.cry"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Error: File not found: no/such dir/x.cry\n");
}

// Without arguments the program opens its window; with no display to open it on (over ssh,
// for instance) it says so on one line that points to the command line.
TEST(CliMain, BareStartWithoutADisplayPointsToTheCommandLine) {
  testkit::ProcessOptions no_display;
  // Both display variables are set empty, leaving neither an X11 nor a Wayland display to open.
  no_display.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  const auto result = run_process(program_path(), {}, no_display);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  // Exactly one newline, and it is the last character, so the message is a single line.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_TRUE(result.err.ends_with("\n"));
  EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
}

// A display that cannot be opened is a start-up fault of the window.
TEST(CliMain, BareStartWithAnUnreachableDisplayIsAnInternalFault) {
  testkit::ProcessOptions broken_display;
  // DISPLAY names an X display that the test expects not to answer; status 101 sets this start-up
  // fault apart from the status 1 of the case above.
  broken_display.env = {{"DISPLAY", ":4711"}, {"WAYLAND_DISPLAY", ""}};
  const auto result = run_process(program_path(), {}, broken_display);
  EXPECT_EQ(result.status, 101);
  EXPECT_NE(result.err.find("failed to run the application"), std::string::npos) << result.err;
}

// Standard output closed, or a pipe whose reader has gone (as in "... --help | true"):
// the output is lost, the status is not.
TEST(CliMain, LostStandardOutputIsHarmless) {
  // For each way of losing standard output, both --help and --version must still exit with status
  // 0.
  for (const auto output : {ProcessOptions::Output::Closed, ProcessOptions::Output::ReaderGone}) {
    ProcessOptions options;
    options.standard_output = output;
    for (const Args& args : std::vector<Args>{{"--help"}, {"--version"}}) {
      const auto result = run_process(program_path(), args, options);
      // The enum is cast to int only so that a failure message can print which output mode was
      // used.
      EXPECT_EQ(result.status, 0) << static_cast<int>(output) << " " << args[0];
    }
  }
}

}  // namespace
