// An internal fault ends the process with status 101 and one line on standard error.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "platform/internal_fault.hpp"

namespace {

// Once set, every allocation in this test program fails, as when memory has run out.
std::atomic<bool> refuse_allocations = false;

}  // namespace

void* operator new(std::size_t size) {
  if (refuse_allocations) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

// Replaced with it, so that what one gives the other takes back (sanitizers check the pair).
// Out of line, so that the compiler, which pairs `new` with its own `delete`, sees no free().
[[gnu::noinline]] void operator delete(void* memory) noexcept {
  std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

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

[[noreturn]] void fail_to_allocate() {
  throw std::bad_alloc();
}

// The report itself must not allocate: after a failed allocation the next one fails too.
void run_out_of_memory() noexcept {
  veltrane::platform::report_internal_faults();
  refuse_allocations = true;
  fail_to_allocate();
}

TEST(InternalFaultDeathTest, OutOfMemoryIsReportedWithoutAllocating) {
  EXPECT_EXIT(run_out_of_memory(),
              testing::ExitedWithCode(veltrane::platform::kInternalFaultStatus),
              "^internal error: std::bad_alloc\n$");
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
