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
namespace {

namespace fs = std::filesystem;

// Each way to a name, forced by taking the others away. The program finds its way on any
// system; here every way is taken on this one.
struct Way {
  const char* name;
  NamingWays ways;
  bool hidden_while_pending;      // the file has a hidden name until it is published
  bool needs_link_by_descriptor;  // only where the kernel lets this process use AT_EMPTY_PATH
};

const char* const kNoDescriptorFolder = "/nonexistent-descriptor-folder";

const Way kWays[] = {
    {"LinkByDescriptor", {.descriptor_folder = kNoDescriptorFolder}, false, true},
    {"ProcSelfFd", {.link_by_descriptor = false}, false, false},
    {"HiddenName", {.unnamed_files = false}, true, false},
    // No /proc, and the kernel refuses AT_EMPTY_PATH: an unnamed file could never be named.
    {"NoWayToLinkUnnamed",
     {.link_by_descriptor = false, .descriptor_folder = kNoDescriptorFolder},
     true,
     false},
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

bool kernel_links_by_descriptor() {
  testkit::ScratchDir dir;
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int file = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  const bool linked = ::linkat(file, "", folder, "probe", AT_EMPTY_PATH) == 0;
  ::close(file);
  ::close(folder);
  return linked;
}

// The faults that the fault shim plays while this lives.
class FaultsNamed {
 public:
  explicit FaultsNamed(const char* faults) { ::setenv("VELTRANE_TEST_FAULTS", faults, 1); }
  ~FaultsNamed() { ::unsetenv("VELTRANE_TEST_FAULTS"); }
  FaultsNamed(const FaultsNamed&) = delete;
  FaultsNamed& operator=(const FaultsNamed&) = delete;
};

class PendingFileTest : public testing::TestWithParam<Way> {
 protected:
  void SetUp() override {
    if (GetParam().needs_link_by_descriptor && !kernel_links_by_descriptor()) {
      GTEST_SKIP() << "the kernel refuses AT_EMPTY_PATH to this process";
    }
  }

  PendingFile pending_with(std::string_view contents, HiddenFileRegistry* registry = nullptr) {
    auto file = PendingFile::create_in(dir_.path(), registry, GetParam().ways);
    EXPECT_TRUE(file.has_value()) << file.error().message();
    EXPECT_TRUE(file->write(as_bytes(contents)).has_value());
    return std::move(*file);
  }

  testkit::ScratchDir dir_;
};

TEST_P(PendingFileTest, IsOutOfSightUntilPublishedWhole) {
  PendingFile file = pending_with("plaintext");
  const auto pending = entries_of(dir_.path());
  ASSERT_EQ(pending.size(), GetParam().hidden_while_pending ? 1u : 0u);
  for (const auto& name : pending) {
    EXPECT_TRUE(name.starts_with(".ostrak-")) << name;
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

// The file and its name are on disk before the folder is synced: a folder that refuses the
// sync leaves a whole, named file, which is success.
TEST_P(PendingFileTest, AFolderThatRefusesItsSyncIsNoFailure) {
  PendingFile file = pending_with("plaintext");
  const FaultsNamed faults("folder-sync");
  auto folder = detail::FileDescriptor::open(dir_.path(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(folder->sync().error(), std::errc::io_error);  // the fault is in play

  ASSERT_TRUE(file.publish(dir_ / "out", Publish::KeepExisting, 0644).has_value());
  EXPECT_EQ(testkit::read_file(dir_ / "out"), "plaintext");
  EXPECT_EQ(entries_of(dir_.path()), std::vector<std::string>{"out"});
}

// What a process told to end does: every hidden file goes, none is made after, and the
// files it was writing can no longer be published.
TEST_P(PendingFileTest, ARegistryRemovesTheHiddenFilesAndMakesNoMore) {
  HiddenFileRegistry registry;
  PendingFile file = pending_with("plaintext", &registry);
  registry.remove_all();
  EXPECT_EQ(entries_of(dir_.path()), std::vector<std::string>{});

  if (GetParam().hidden_while_pending) {
    const auto later = PendingFile::create_in(dir_.path(), &registry, GetParam().ways);
    ASSERT_FALSE(later.has_value());
    EXPECT_EQ(later.error(), std::errc::operation_canceled);
    EXPECT_FALSE(file.publish(dir_ / "out", Publish::KeepExisting, 0644).has_value());
  } else {
    // An unnamed file would take a hidden name on its way onto an existing one.
    testkit::write_file(dir_ / "out", "earlier");
    EXPECT_FALSE(file.publish(dir_ / "out", Publish::Replace, 0644).has_value());
    EXPECT_EQ(testkit::read_file(dir_ / "out"), "earlier");
    fs::remove(dir_ / "out");
  }
  EXPECT_EQ(entries_of(dir_.path()), std::vector<std::string>{});
}

TEST_P(PendingFileTest, APublishedFileIsNoLongerTheRegistrys) {
  HiddenFileRegistry registry;
  testkit::write_file(dir_ / "out", "earlier");
  PendingFile file = pending_with("plaintext", &registry);
  ASSERT_TRUE(file.publish(dir_ / "out", Publish::Replace, 0644).has_value());
  registry.remove_all();
  EXPECT_EQ(entries_of(dir_.path()), std::vector<std::string>{"out"});
  EXPECT_EQ(testkit::read_file(dir_ / "out"), "plaintext");
}

INSTANTIATE_TEST_SUITE_P(Ways, PendingFileTest, testing::ValuesIn(kWays),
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

// vfat, exfat, NFS, SMB and most FUSE mounts have no unnamed files.
TEST(PendingFile, AFileSystemWithoutUnnamedFilesGetsAHiddenName) {
  testkit::ScratchDir dir;
  const FaultsNamed faults("no-unnamed-files");
  auto file = PendingFile::create_in(dir.path());
  ASSERT_TRUE(file.has_value()) << file.error().message();
  const auto pending = entries_of(dir.path());
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_TRUE(pending[0].starts_with(".ostrak-")) << pending[0];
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
