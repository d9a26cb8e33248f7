#include "ostrak/detail/posix.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "encryptor.hpp"

namespace ostrak::detail::posix {
namespace {

extern "C" void ignore_signal(int) {}

// A handler installed without SA_RESTART, so that the kernel hands EINTR back to the caller.
class InterruptingTimer {
 public:
  explicit InterruptingTimer(std::chrono::milliseconds after) {
    struct sigaction action {};
    action.sa_handler = ignore_signal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, &previous_);
    itimerval timer{};
    timer.it_value.tv_usec = static_cast<suseconds_t>(after.count() * 1000);
    ::setitimer(ITIMER_REAL, &timer, nullptr);
  }
  ~InterruptingTimer() { ::sigaction(SIGALRM, &previous_, nullptr); }

 private:
  struct sigaction previous_ {};
};

TEST(Posix, AnInterruptedReadIsIssuedAgain) {
  std::array<int, 2> pipe_ends{};
  ASSERT_EQ(::pipe(pipe_ends.data()), 0);
  // The writer starts with the signal blocked, so that it can only reach the reading thread.
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  ::pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
  std::thread late_writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::uint8_t byte = 7;
    (void)write_all(pipe_ends[1], std::span(&byte, 1));
  });
  ::pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
  const InterruptingTimer timer(std::chrono::milliseconds(20));
  std::array<std::uint8_t, 4> out{};
  const auto got = read_some(pipe_ends[0], out);
  late_writer.join();
  ASSERT_TRUE(got.has_value()) << got.error().message();
  EXPECT_EQ(*got, 1u);
  EXPECT_EQ(out[0], 7);
  EXPECT_TRUE(close_descriptor(pipe_ends[0]).has_value());
  EXPECT_TRUE(close_descriptor(pipe_ends[1]).has_value());
}

TEST(Posix, FailuresAreTheSystemsErrors) {
  const auto missing = open_file("/surely/missing/file", O_RDONLY);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);

  const auto full = open_file("/dev/full", O_WRONLY);
  ASSERT_TRUE(full.has_value());
  const std::array<std::uint8_t, 3> bytes{1, 2, 3};
  const auto written = write_all(*full, bytes);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), std::errc::no_space_on_device);
  EXPECT_TRUE(close_descriptor(*full).has_value());

  const auto closed_twice = close_descriptor(*full);
  ASSERT_FALSE(closed_twice.has_value());
  EXPECT_EQ(closed_twice.error(), std::errc::bad_file_descriptor);
}

// An offset past what off_t holds would turn negative on the way to the kernel.
TEST(Posix, AnOffsetBeyondTheSystemsRangeIsRefused) {
  const auto file = open_file("/dev/zero", O_RDONLY);
  ASSERT_TRUE(file.has_value());
  std::array<std::uint8_t, 4> out{};
  for (const std::uint64_t offset : {std::uint64_t{1} << 63, ~std::uint64_t{0}}) {
    const auto got = read_some_at(*file, offset, out);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error(), std::errc::invalid_argument);
    const auto sought = seek_to(*file, offset);
    ASSERT_FALSE(sought.has_value());
    EXPECT_EQ(sought.error(), std::errc::invalid_argument);
  }
  (void)close_descriptor(*file);
}

// A link that leads nowhere is there as a link and missing as what it names.
TEST(Posix, StatusFollowsLinksOnlyWhenAsked) {
  const testkit::ScratchDir dir;
  const std::string link = (dir / "dangling").string();
  ASSERT_EQ(::symlink("missing-target", link.c_str()), 0);

  const auto itself = file_status(link.c_str(), Links::Stay);
  ASSERT_TRUE(itself.has_value());
  EXPECT_TRUE(S_ISLNK(itself->st_mode));
  const auto followed = file_status(link.c_str(), Links::Follow);
  ASSERT_FALSE(followed.has_value());
  EXPECT_EQ(followed.error(), std::errc::no_such_file_or_directory);

  const std::string folder = (dir / "made").string();
  ASSERT_TRUE(make_folder(folder.c_str(), 0700).has_value());
  EXPECT_EQ(make_folder(folder.c_str(), 0700).error(), std::errc::file_exists);
  const auto opened = open_file(folder.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_TRUE(opened.has_value());
  const auto made = file_status(*opened);
  ASSERT_TRUE(made.has_value());
  EXPECT_TRUE(S_ISDIR(made->st_mode));
  EXPECT_EQ(made->st_mode & 0077, 0u) << "never wider than asked";
  (void)close_descriptor(*opened);
}

TEST(Posix, DescriptorsAreClosedOnExec) {
  const auto file = open_file("/dev/null", O_RDONLY);
  ASSERT_TRUE(file.has_value());
  EXPECT_NE(::fcntl(*file, F_GETFD) & FD_CLOEXEC, 0);
  (void)close_descriptor(*file);
}

}  // namespace
}  // namespace ostrak::detail::posix
