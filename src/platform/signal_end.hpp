// Ending the process as a signal would have ended it, once the program has cleaned up.
#pragma once

namespace veltrane::platform {

// Puts back the default action of `signal_number` and raises it, so that whoever started the
// process sees it ended by that signal.
[[noreturn]] void end_by_signal(int signal_number) noexcept;

}  // namespace veltrane::platform
