// Running work on a thread of its own with a stack of a chosen size.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <system_error>

namespace veltrane::platform {

// Runs `work` on a new thread whose stack holds `stack_bytes` and waits for it to end. Fails
// only when the thread cannot be created (the error the system gave), without running
// `work`.
std::expected<void, std::error_code> run_on_thread_with_stack(std::size_t stack_bytes,
                                                              const std::function<void()>& work);

}  // namespace veltrane::platform
