#include "gui/run_gui.hpp"

#include <cstdlib>

#include "platform/console.hpp"

namespace veltrane::gui {

void run_gui() {
  platform::write_stderr(
      "The desktop application is not available in this build; run with --help for the "
      "command line.\n");
  std::exit(EXIT_FAILURE);
}

}  // namespace veltrane::gui
