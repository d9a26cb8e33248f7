// The process entry: with arguments the command line runs, without them the desktop window.
#include <cstdlib>

#include "cli/grammar.hpp"
#include "cli/password_argument.hpp"
#include "cli/run_cli.hpp"
#include "cli/terminal_text.hpp"
#include "platform/console.hpp"
#include "platform/desktop_program.hpp"
#include "platform/internal_fault.hpp"

namespace {

int print_reply(const veltrane::cli::ParserReply& reply) {
  if (reply.stream == veltrane::cli::ParserReply::Stream::Output) {
    veltrane::platform::write_stdout(reply.text);
  } else {
    veltrane::platform::write_stderr(reply.text);
  }
  return reply.status;
}

}  // namespace

int main(int argc, char** argv) {
  veltrane::platform::protect_standard_streams();
  veltrane::platform::report_internal_faults();

  if (argc < 2) {
    const auto failure = veltrane::platform::exec_desktop_program(argv);
    veltrane::platform::write_stderr("The desktop application could not be started (" +
                                     failure.path.string() + ": " + failure.error.message() +
                                     "); run with --help for the command line.\n");
    return EXIT_FAILURE;
  }

  const auto command = veltrane::cli::parse_command_line(argc, argv);
  if (!command) return print_reply(command.error());
  veltrane::cli::wipe_password_argument(*command, argc, argv);
  const auto outcome = veltrane::cli::run_command(*command);
  if (!outcome) {
    const auto destination = veltrane::cli::standard_error_destination();
    veltrane::platform::write_stderr(
        "Error: " + veltrane::cli::for_destination(outcome.error().message(), destination) + "\n");
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
