// The desktop application.
#pragma once

namespace veltrane::gui {

// Opens the application window and runs it until it closes; ends the process itself.
[[noreturn]] void run_gui();

}  // namespace veltrane::gui
