// Handing work to the GTK main loop from any thread.
#pragma once

#include <functional>

namespace veltrane::gui::shell {

// Runs `work` on the main loop's thread: at once when called there, otherwise at the loop's
// next turn.
void run_on_main_loop(std::function<void()> work);

}  // namespace veltrane::gui::shell
