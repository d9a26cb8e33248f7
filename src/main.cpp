// The process entry: with arguments the command line runs, without them the desktop window.
#include <cstdlib>
#include <exception>
#include <string>

#include "cli/run_cli.hpp"
#include "gui/run_gui.hpp"
#include "platform/console.hpp"

namespace {

constexpr int kInternalFaultStatus = 101;

[[noreturn]] void report_internal_fault() noexcept {
  std::string line = "internal error";
  if (const std::exception_ptr fault = std::current_exception()) {
    try {
      std::rethrow_exception(fault);
    } catch (const std::exception& e) {
      line += ": ";
      line += e.what();
    } catch (...) {
    }
  }
  veltrane::platform::write_stderr(line + "\n");
  std::_Exit(kInternalFaultStatus);
}

}  // namespace

int main(int argc, char** argv) {
  veltrane::platform::protect_standard_streams();
  std::set_terminate(report_internal_fault);

  if (argc < 2) veltrane::gui::run_gui();

  const auto outcome = veltrane::cli::run_cli(argc, argv);
  if (!outcome) {
    veltrane::platform::write_stderr("Error: " + outcome.error().message() + "\n");
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
