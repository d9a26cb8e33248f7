// Where the entry finds the desktop program it starts in its place.
#include "platform/desktop_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "cli_sandbox.hpp"

namespace {

namespace fs = std::filesystem;

TEST(DesktopProgram, LiesBesideTheExecutableTheLinkLeadsTo) {
  testkit::ScratchDir dir;
  fs::create_symlink("/opt/daride/bin/vizaraze-vizedo", dir / "exe");
  const auto path = veltrane::platform::desktop_program_path(dir / "exe");
  ASSERT_TRUE(path.has_value()) << path.error().message();
  EXPECT_EQ(*path, "/opt/daride/bin/../libexec/vizaraze-vizedo/vizaraze-vizedo-desktop");
}

// Without /proc there is no telling where the executable lies; a path made up anyway would
// start whatever program the working folder holds there.
TEST(DesktopProgram, AnUnreadableLinkIsAFailure) {
  testkit::ScratchDir dir;
  const auto path = veltrane::platform::desktop_program_path(dir / "no-proc" / "exe");
  ASSERT_FALSE(path.has_value());
  EXPECT_EQ(path.error(), std::errc::no_such_file_or_directory);
}

// The whole road where /proc is not mounted (here a mount namespace of its own, so only as
// root): a program planted where the working folder leads is never started, and the user gets
// one line.
TEST(DesktopProgram, WithoutProcTheEntryEndsWithOneLine) {
  if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace needs root";
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers' own runtime needs /proc";
#endif
  const testkit::CliSandbox box;
  const fs::path planted = box.work() / "../libexec/vizaraze-vizedo/vizaraze-vizedo-desktop";
  fs::create_directories(planted.parent_path());
  testkit::write_file(planted, "#!/bin/sh\necho planted program ran\n");
  fs::permissions(planted, fs::perms::owner_all);

  testkit::ProcessOptions options;
  options.working_dir = box.work();
  const auto result = testkit::run_process(
      "/usr/bin/unshare",
      {"--mount", "sh", "-c", "mount -t tmpfs none /proc && exec \"$0\"", testkit::program_path()},
      options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "The desktop application could not be started (/proc/self/exe: No such file or "
            "directory); run with --help for the command line.\n");
}

}  // namespace
