#include "gui/run_gui.hpp"

#include <cstdlib>
#include <optional>

#include "gui/commands/command_table.hpp"
#include "gui/shell/app_context.hpp"
#include "gui/shell/application.hpp"
#include "platform/console.hpp"
#include "platform/hidden_files.hpp"
#include "platform/internal_fault.hpp"
#include "platform/signal_end.hpp"
#include "platform/thread_with_stack.hpp"

namespace veltrane::gui {
namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

std::optional<std::string> environment_variable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

void run_gui() {
  if (!shell::display_named(environment_variable)) {
    platform::write_stderr(
        "No display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); run "
        "vizaraze-vizedo --help for the command line.\n");
    std::_Exit(EXIT_FAILURE);
  }

  std::optional<std::expected<shell::AppContext, std::string>> context;
  const auto built = platform::run_on_thread_with_stack(
      kContextStackBytes, [&context] { context = shell::build_app_context(environment_variable); });
  if (!built) {
    platform::end_with_internal_fault("unable to create thread with 8MiB stack: " +
                                      built.error().message());
  }
  if (!context->has_value()) {
    platform::end_with_internal_fault(
        "the generated application context failed during its creation: " + context->error());
  }

  const auto ran = shell::run_application(**context, application_commands());
  if (!ran) platform::end_with_internal_fault("failed to run the application: " + ran.error());
  // The window has closed, or a signal asked the program to end. Commands still running are
  // cut off where they stand; the hidden files they were writing go first.
  platform::hidden_files_in_progress().remove_all();
  (void)platform::flush_stdout();
  if (*ran != 0) platform::end_by_signal(*ran);
  std::_Exit(EXIT_SUCCESS);
}

}  // namespace veltrane::gui
