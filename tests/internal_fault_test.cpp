// An internal fault ends the process with status 101 and one line on standard error.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/internal_fault.hpp"

namespace {

[[noreturn]] void break_an_invariant() {
  throw std::logic_error("broken invariant");
}

// The exception leaves a noexcept function, so nothing (not even the test framework)
// catches it before std::terminate.
void fail_unhandled() noexcept {
  veltrane::platform::report_internal_faults();
  break_an_invariant();
}

TEST(InternalFaultDeathTest, UncaughtExceptionEndsWith101) {
  EXPECT_EXIT(fail_unhandled(), testing::ExitedWithCode(veltrane::platform::kInternalFaultStatus),
              "^internal error: broken invariant\n$");
}

TEST(InternalFaultDeathTest, TerminateEndsWith101) {
  EXPECT_EXIT(
      {
        veltrane::platform::report_internal_faults();
        std::terminate();
      },
      testing::ExitedWithCode(veltrane::platform::kInternalFaultStatus), "^internal error\n$");
}

}  // namespace
