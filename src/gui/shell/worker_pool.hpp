// The runtime that runs the page's commands off the main thread.
#pragma once

#include <functional>

namespace veltrane::gui::shell {

// Runs `task` on the shared worker pool, created at the first call: one worker per logical
// processor and room for 512 more threads, as every task may block on files or on key
// derivation. Tasks start in the order given and may finish in any order.
void run_in_worker_pool(std::function<void()> task);

}  // namespace veltrane::gui::shell
