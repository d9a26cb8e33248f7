// What happens when the program meets a fault it does not handle.
#pragma once

#include <string_view>

namespace veltrane::platform {

inline constexpr int kInternalFaultStatus = 101;

// From now on an uncaught exception or a broken invariant (std::terminate) writes one line
// to standard error and ends the process with kInternalFaultStatus.
void report_internal_faults() noexcept;

// Writes "internal error: " and `message` as one line to standard error and ends the process
// with kInternalFaultStatus.
[[noreturn]] void end_with_internal_fault(std::string_view message) noexcept;

}  // namespace veltrane::platform
