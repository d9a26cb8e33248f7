#include "platform/internal_fault.hpp"

#include <cstdlib>
#include <exception>

#include "platform/console.hpp"

namespace veltrane::platform {
namespace {

// Writes fixed pieces and the exception's own text, never building a string: the fault may
// be a failed allocation, and another one here would end the process without a word.
[[noreturn]] void end_with_internal_fault() noexcept {
  write_stderr("internal error");
  if (const std::exception_ptr fault = std::current_exception()) {
    try {
      std::rethrow_exception(fault);
    } catch (const std::exception& e) {
      write_stderr(": ");
      write_stderr(e.what());
    } catch (...) {
    }
  }
  write_stderr("\n");
  std::_Exit(kInternalFaultStatus);
}

}  // namespace

void report_internal_faults() noexcept {
  std::set_terminate(end_with_internal_fault);
}

void end_with_internal_fault(std::string_view message) noexcept {
  write_stderr("internal error: ");
  write_stderr(message);
  write_stderr("\n");
  std::_Exit(kInternalFaultStatus);
}

}  // namespace veltrane::platform
