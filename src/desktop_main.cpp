// The desktop application's process, which the entry starts in its own place when it is
// given no argument.
#include "gui/run_gui.hpp"
#include "platform/console.hpp"
#include "platform/internal_fault.hpp"

int main() {
  veltrane::platform::protect_standard_streams();
  veltrane::platform::report_internal_faults();
  veltrane::gui::run_gui();
}
