#include "cli/grammar.hpp"

#include "ostrak/secret.hpp"
#include "ostrak/utf8.hpp"

#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

namespace veltrane::cli {
namespace {

constexpr std::string_view kName = "vizaraze-vizedo";
constexpr std::string_view kVersion = "1.0.0";
constexpr std::string_view kAbout = "Veltrane Daride - Decrypt .ostrak files (.cry or .zip)";
constexpr std::string_view kLongAbout =
    "CLI tool to decrypt files encrypted with Vudazare Zodaz.\n"
    "Supports modes: Password (PBKDF2/Argon2id) and Certificate (X.509).\n"
    "Algorithms: AES-GCM-256, ChaCha20-Poly1305.\n"
    "Formats: .cry (JSON) or .zip (containing .cry file).";

constexpr int kUsageStatus = 2;

using Stream = ParserReply::Stream;

// "-h" shows the short about text and "--help" the long one, where a command has one.
enum class HelpLength { Short, Long };

struct LongHelpRequested : CLI::CallForHelp {};

// True for "--name=": an option's long name followed by an equals sign and nothing else.
bool is_empty_long_value(std::string_view arg) {
  return arg.starts_with("--") && arg.size() > 3 && arg.find('=') == arg.size() - 1;
}

// The arguments as the parser takes them, last first. CLI11 reads "--name=" as a missing
// value, so an empty value after an equals sign is passed as an argument of its own.
std::vector<std::string> parser_arguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") options_ended = true;
    if (!options_ended && is_empty_long_value(arg)) {
      arguments.emplace_back(arg.substr(0, arg.size() - 1));
      arguments.emplace_back();
    } else {
      arguments.emplace_back(arg);
    }
  }
  std::reverse(arguments.begin(), arguments.end());
  return arguments;
}

// The arguments while the parser takes them. It pops each one as it reads it, and a short
// text stays behind in the vector's own storage; one of them may be the password. When
// parsing is over, what is left is wiped, and so is every slot that once held an argument.
class ParserArguments {
 public:
  ParserArguments(int argc, const char* const* argv) : arguments_(parser_arguments(argc, argv)) {}
  ParserArguments(const ParserArguments&) = delete;
  ParserArguments& operator=(const ParserArguments&) = delete;
  ~ParserArguments() {
    for (std::string& argument : arguments_) ostrak::wipe(argument);
    // Past the end lie the remains of popped strings: storage, no longer objects.
    auto* slots = reinterpret_cast<unsigned char*>(arguments_.data());
    ostrak::wipe_memory(slots + arguments_.size() * sizeof(std::string),
                        (arguments_.capacity() - arguments_.size()) * sizeof(std::string));
  }

  std::vector<std::string>& get() { return arguments_; }

 private:
  std::vector<std::string> arguments_;
};

ParserReply usage_error(std::string text) {
  return {Stream::Error, std::move(text), kUsageStatus};
}

ParserReply non_utf8_error(std::string_view program, int index) {
  return usage_error(fmt::format(
      "error: argument {} is not valid UTF-8 text\n\nFor more information, try '{} --help'.\n",
      index, program));
}

// The standard formatter, with the about text of the asked length for the program itself:
// the parser keeps the one-line description it was built with.
class HelpFormatter : public CLI::Formatter {
 public:
  explicit HelpFormatter(HelpLength length) : length_(length) {}

  std::string make_description(const CLI::App* command) const override {
    if (command->get_parent() != nullptr) return CLI::Formatter::make_description(command);
    return std::string(length_ == HelpLength::Long ? kLongAbout : kAbout) + "\n";
  }

 private:
  HelpLength length_;
};

struct Grammar {
  CLI::App app;
  CLI::App* decrypt = nullptr;
  CLI::App* info = nullptr;
  CLI::App* help = nullptr;
  std::string help_topic;
  DecryptArgs decrypt_args;
  InfoArgs info_args;

  CLI::App* help_target = nullptr;  // the command whose -h or --help was given

  // The parser reads the password into text of its own: it is taken into wiped memory after
  // parsing, and the parser's copies are wiped with the grammar.
  std::optional<std::string> password_text;
  CLI::Option* password = nullptr;

  void take_password() {
    if (password_text) decrypt_args.password.emplace(*password_text);
  }

  void add_help_flags(CLI::App& command) {
    command.set_help_flag();
    command
        .add_flag_callback(
            "-h", [this, &command] { request_help(command, false); },
            "Print help (see more with '--help')")
        ->trigger_on_parse();
    command
        .add_flag_callback(
            "--help", [this, &command] { request_help(command, true); }, "Print help")
        ->trigger_on_parse();
  }

  // A flag is true when given: "--force=no" is a usage error, not a way to turn it off.
  static void add_switch(CLI::App& command, const std::string& names, bool& value,
                         const std::string& help) {
    command.add_flag(names, value, help)->disable_flag_override();
  }

  [[noreturn]] void request_help(CLI::App& command, bool long_help) {
    help_target = &command;
    if (long_help) throw LongHelpRequested();
    throw CLI::CallForHelp();
  }

  explicit Grammar(std::string program) : app(std::string(kAbout), std::move(program)) {
    add_help_flags(app);
    app.set_version_flag("-V,--version", std::string(kName) + " " + std::string(kVersion),
                         "Print version");
    app.require_subcommand(1);

    decrypt = app.add_subcommand("decrypt", "Decrypt a .cry or .zip file");
    add_help_flags(*decrypt);
    decrypt
        ->add_option("-i,--input", decrypt_args.input, "Encrypted file to decrypt (.cry or .zip)")
        ->type_name("FILE")
        ->required();
    decrypt
        ->add_option("-o,--output", decrypt_args.output,
                     "Output decrypted file (uses original filename from .cry if not specified)")
        ->type_name("FILE");
    password = decrypt
                   ->add_option("-p,--password", password_text,
                                "Password (will be prompted securely if not provided)")
                   ->type_name("PASSWORD");
    add_switch(*decrypt, "-f,--force", decrypt_args.force,
               "Force overwrite if output file already exists");
    add_switch(*decrypt, "-v,--verbose", decrypt_args.verbose, "Verbose mode (show details)");

    info = app.add_subcommand("info",
                              "Display information about a .cry or .zip file (without decrypting)");
    add_help_flags(*info);
    info->add_option("FILE", info_args.input, "Encrypted file to analyze (.cry or .zip)")
        ->required();
    add_switch(*info, "-v,--verbose", info_args.verbose, "Verbose mode (show all details)");

    help = app.add_subcommand("help", "Print this message or the help of the given subcommand(s)");
    help->add_option("COMMAND", help_topic, "The subcommand whose help to print");
  }

  Grammar(const Grammar&) = delete;
  Grammar& operator=(const Grammar&) = delete;
  ~Grammar() {
    if (password_text) ostrak::wipe(*password_text);
    // The parser offers its results read-only, but they are its own and it is done with them.
    for (std::string& result : const_cast<std::vector<std::string>&>(password->results())) {
      ostrak::wipe(result);
    }
  }

  std::string usage_name(const CLI::App& command) const {
    return &command == &app ? app.get_name() : app.get_name() + " " + command.get_name();
  }

  std::string help_text(const CLI::App& command, HelpLength length) const {
    return HelpFormatter(length).make_help(&command, usage_name(command),
                                           CLI::AppFormatMode::Normal);
  }

  ParserReply requested_help(HelpLength length) const {
    return {Stream::Output, help_text(help_target != nullptr ? *help_target : app, length), 0};
  }

  ParserReply help_topic_reply() const {
    if (help_topic.empty()) return {Stream::Output, help_text(app, HelpLength::Long), 0};
    for (const CLI::App* command : {decrypt, info}) {
      if (command->get_name() == help_topic) {
        return {Stream::Output, help_text(*command, HelpLength::Long), 0};
      }
    }
    return usage_error(fmt::format("error: unrecognized subcommand '{}'\n\n{} help [COMMAND]\n",
                                   help_topic, app.get_name()));
  }

  // The command the parser was reading when it stopped: its usage line goes with the error.
  const CLI::App& command_in_error() const {
    for (const CLI::App* command : {decrypt, info, help}) {
      if (command->parsed()) return *command;
    }
    return app;
  }

  ParserReply usage_error_with_usage(std::string_view message) const {
    const CLI::App& command = command_in_error();
    const std::string usage =
        HelpFormatter(HelpLength::Short).make_usage(&command, usage_name(command));
    return usage_error(
        fmt::format("error: {}\n\n{}\nFor more information, try '--help'.\n", message, usage));
  }

  ParserReply parse_error(const CLI::ParseError& error) const {
    return usage_error_with_usage(error.what());
  }

  // An argument that no command or option of the grammar takes. Where a command is expected
  // (before any "--"), the user meant one: the message says so.
  ParserReply unrecognized(const std::string& argument, bool may_name_command) const {
    if (may_name_command && app.get_subcommands().empty() && !argument.starts_with('-')) {
      return usage_error_with_usage(fmt::format("unrecognized subcommand '{}'", argument));
    }
    return usage_error_with_usage(
        fmt::format("The following argument was not expected: {}", argument));
  }

  // CLI11 checks for missing arguments before it reports the ones it did not recognise; an
  // unrecognised one comes first in the message, as the likelier cause (a misspelt command
  // or option). With nothing left over and no command found, as with a lone "--", the help.
  ParserReply missing_argument(const CLI::RequiredError& error) const {
    std::vector<std::string> extras = app.remaining(true);
    const bool options_ended = !extras.empty() && extras.front() == "--";
    if (options_ended) extras.erase(extras.begin());
    if (!extras.empty()) return unrecognized(extras.front(), !options_ended);
    if (!app.get_subcommands().empty()) return parse_error(error);
    return {Stream::Error, help_text(app, HelpLength::Long), kUsageStatus};
  }
};

}  // namespace

std::expected<Cli, ParserReply> parse_command_line(int argc, const char* const* argv) {
  const std::string program =
      argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string(kName);
  for (int i = 1; i < argc; ++i) {
    if (!ostrak::utf8::is_valid(ostrak::as_bytes(argv[i]))) {
      return std::unexpected(non_utf8_error(program, i));
    }
  }

  Grammar grammar(program);
  ParserArguments arguments(argc, argv);
  try {
    // The list is left in place, emptied, for the wipe: the overload for a list to keep
    // replaces it with what is left over.
    grammar.app.parse(std::move(arguments.get()));
  } catch (const LongHelpRequested&) {
    return std::unexpected(grammar.requested_help(HelpLength::Long));
  } catch (const CLI::CallForHelp&) {
    return std::unexpected(grammar.requested_help(HelpLength::Short));
  } catch (const CLI::CallForVersion& version) {
    return std::unexpected(ParserReply{Stream::Output, version.what() + std::string("\n"), 0});
  } catch (const CLI::RequiredError& error) {
    return std::unexpected(grammar.missing_argument(error));
  } catch (const CLI::ParseError& error) {
    return std::unexpected(grammar.parse_error(error));
  }
  if (grammar.help->parsed()) return std::unexpected(grammar.help_topic_reply());
  if (grammar.decrypt->parsed()) {
    grammar.take_password();
    return std::move(grammar.decrypt_args);
  }
  return grammar.info_args;
}

}  // namespace veltrane::cli
