#include "ostrak/pending_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "encryptor.hpp"

namespace ostrak {

// The hidden-name fallback, which the file systems the tests run on never need.
struct PendingFileTestAccess {
  static std::expected<PendingFile, std::error_code> create_hidden_in(
      const std::filesystem::path& folder) {
    auto opened = detail::FileDescriptor::open(folder, O_RDONLY | O_DIRECTORY);
    if (!opened) return std::unexpected(opened.error());
    return PendingFile::create_hidden_in(std::move(*opened), true);
  }
};

namespace {

namespace fs = std::filesystem;

struct Creation {
  const char* name;
  std::function<std::expected<PendingFile, std::error_code>(const fs::path&)> create;
};

const Creation kCreations[] = {
    {"Unnamed", PendingFile::create_in},
    {"HiddenName", PendingFileTestAccess::create_hidden_in},
};

std::vector<std::string> entries_of(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  return names;
}

mode_t permissions_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

class PendingFileTest : public testing::TestWithParam<Creation> {
 protected:
  PendingFile pending_with(std::string_view contents) {
    auto file = GetParam().create(dir_.path());
    EXPECT_TRUE(file.has_value()) << file.error().message();
    EXPECT_TRUE(file->write(as_bytes(contents)).has_value());
    return std::move(*file);
  }

  testkit::ScratchDir dir_;
};

TEST_P(PendingFileTest, IsOutOfSightUntilPublishedWhole) {
  PendingFile file = pending_with("plaintext");
  for (const auto& name : entries_of(dir_.path())) {
    EXPECT_TRUE(name.starts_with(".")) << name;
    EXPECT_EQ(permissions_of(dir_ / name), 0600u);
  }
  ASSERT_TRUE(file.publish(dir_ / "out", Publish::KeepExisting, 0640).has_value());
  EXPECT_EQ(entries_of(dir_.path()), std::vector<std::string>{"out"});
  EXPECT_EQ(testkit::read_file(dir_ / "out"), "plaintext");
  EXPECT_EQ(permissions_of(dir_ / "out"), 0640u);
}

TEST_P(PendingFileTest, LeavesNothingWhenDropped) {
  { PendingFile file = pending_with("plaintext"); }
  EXPECT_EQ(entries_of(dir_.path()), std::vector<std::string>{});
}

// A name that was taken meanwhile is kept, and the file stays pending for another name: the
// desktop's next free numbered name is this call in a loop.
TEST_P(PendingFileTest, KeepsAnExistingFileAndStaysPending) {
  testkit::write_file(dir_ / "out", "earlier");
  PendingFile file = pending_with("plaintext");
  const auto taken = file.publish(dir_ / "out", Publish::KeepExisting, 0644);
  ASSERT_FALSE(taken.has_value());
  EXPECT_EQ(taken.error(), std::errc::file_exists);
  EXPECT_EQ(testkit::read_file(dir_ / "out"), "earlier");

  ASSERT_TRUE(file.publish(dir_ / "out-1", Publish::KeepExisting, 0644).has_value());
  EXPECT_EQ(testkit::read_file(dir_ / "out-1"), "plaintext");
  EXPECT_EQ(entries_of(dir_.path()), (std::vector<std::string>{"out", "out-1"}));
}

TEST_P(PendingFileTest, ReplacesAnExistingFileInOneStep) {
  testkit::write_file(dir_ / "out", std::string(100'000, 'x'));
  PendingFile file = pending_with("plaintext");
  ASSERT_TRUE(file.publish(dir_ / "out", Publish::Replace, 0604).has_value());
  EXPECT_EQ(testkit::read_file(dir_ / "out"), "plaintext");
  EXPECT_EQ(permissions_of(dir_ / "out"), 0604u);
  EXPECT_EQ(entries_of(dir_.path()), std::vector<std::string>{"out"});
}

// A folder under the name refuses both ways of publishing and leaves no hidden name behind.
TEST_P(PendingFileTest, AFailedPublishLeavesNoStrayName) {
  fs::create_directory(dir_ / "out");
  testkit::write_file(dir_ / "out" / "inside", "kept");
  {
    PendingFile file = pending_with("plaintext");
    EXPECT_FALSE(file.publish(dir_ / "out", Publish::KeepExisting, 0644).has_value());
    EXPECT_FALSE(file.publish(dir_ / "out", Publish::Replace, 0644).has_value());
  }
  EXPECT_EQ(entries_of(dir_.path()), std::vector<std::string>{"out"});
  EXPECT_EQ(testkit::read_file(dir_ / "out" / "inside"), "kept");
}

INSTANTIATE_TEST_SUITE_P(Ways, PendingFileTest, testing::ValuesIn(kCreations),
                         [](const auto& info) { return std::string(info.param.name); });

// A process killed while its file is pending leaves nothing in the folder.
TEST(PendingFile, AKilledProcessLeavesNothing) {
  testkit::ScratchDir dir;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto file = PendingFile::create_in(dir.path());
    if (file) (void)file->write(as_bytes("plaintext"));
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{});
}

TEST(PendingFile, AMissingFolderFails) {
  testkit::ScratchDir dir;
  const auto file = PendingFile::create_in(dir / "missing");
  ASSERT_FALSE(file.has_value());
  EXPECT_EQ(file.error(), std::errc::no_such_file_or_directory);
}

TEST(PendingFile, NewFilesGetWhatAPlainCreateGives) {
  const mode_t mask = ::umask(027);
  EXPECT_EQ(PendingFile::new_file_permissions(), 0640u);
  ::umask(mask);
}

}  // namespace
}  // namespace ostrak
