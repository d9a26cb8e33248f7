// The start-up's context thread: a stack of the size asked for, joined before returning.
#include <gtest/gtest.h>
#include <pthread.h>

#include <limits>

#include "platform/thread_with_stack.hpp"

namespace {

using veltrane::platform::run_on_thread_with_stack;

constexpr std::size_t kEightMiB = 8 * 1024 * 1024;

TEST(ThreadWithStack, RunsTheWorkOnAThreadWithTheStackAskedFor) {
  const pthread_t caller = pthread_self();
  bool other_thread = false;
  std::size_t stack_size = 0;
  // The lambda captures locals by reference; reading them afterwards relies on the thread being
  // joined before the call returns.
  const auto ran = run_on_thread_with_stack(kEightMiB, [&] {
    other_thread = !pthread_equal(pthread_self(), caller);
    pthread_attr_t attributes;
    // pthread_getattr_np reports the attributes of the thread as it actually runs, including its
    // real stack size.
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
  });
  ASSERT_TRUE(ran.has_value()) << ran.error().message();
  EXPECT_TRUE(other_thread);
  // At least, not equal, since the reported stack may be larger than the size asked for.
  EXPECT_GE(stack_size, kEightMiB);
}

TEST(ThreadWithStack, AThreadThatCannotBeCreatedRunsNothing) {
  bool ran_work = false;
  // Half the address range cannot be had as a stack, so creating the thread fails; the work must
  // then not run, and the error must carry a message.
  const auto ran = run_on_thread_with_stack(std::numeric_limits<std::size_t>::max() / 2,
                                            [&] { ran_work = true; });
  ASSERT_FALSE(ran.has_value());
  EXPECT_FALSE(ran_work);
  EXPECT_FALSE(ran.error().message().empty());
}

}  // namespace
