// Where the entry finds the desktop program it starts in its place.
#include "platform/desktop_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "encryptor.hpp"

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

}  // namespace
