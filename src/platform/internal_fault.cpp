#include "platform/internal_fault.hpp"

#include <cstdlib>
#include <exception>
#include <string>

#include "platform/console.hpp"

namespace veltrane::platform {
namespace {

[[noreturn]] void end_with_internal_fault() noexcept {
  std::string line = "internal error";
  if (const std::exception_ptr fault = std::current_exception()) {
    try {
      std::rethrow_exception(fault);
    } catch (const std::exception& e) {
      line += ": ";
      line += e.what();
    } catch (...) {
    }
  }
  write_stderr(line + "\n");
  std::_Exit(kInternalFaultStatus);
}

}  // namespace

void report_internal_faults() noexcept {
  std::set_terminate(end_with_internal_fault);
}

void end_with_internal_fault(std::string_view message) noexcept {
  write_stderr("internal error: " + std::string(message) + "\n");
  std::_Exit(kInternalFaultStatus);
}

}  // namespace veltrane::platform
