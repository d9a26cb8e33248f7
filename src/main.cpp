// The process entry: with arguments the command line runs, without them the desktop window.
#include <cstdlib>

#include "cli/run_cli.hpp"
#include "gui/run_gui.hpp"
#include "platform/console.hpp"
#include "platform/internal_fault.hpp"

int main(int argc, char** argv) {
  veltrane::platform::protect_standard_streams();
  veltrane::platform::report_internal_faults();

  if (argc < 2) veltrane::gui::run_gui();

  const auto outcome = veltrane::cli::run_cli(argc, argv);
  if (!outcome) {
    veltrane::platform::write_stderr("Error: " + outcome.error().message() + "\n");
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
