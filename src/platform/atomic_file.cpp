#include "platform/atomic_file.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>

namespace veltrane::platform {
namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 16;
constexpr mode_t kNewFileMode = 0666;
// A replacement is written under its owner's eyes only and gets the previous file's
// permissions once complete, so it is never more readable than the file it replaces.
constexpr mode_t kReplacementWritingMode = 0600;
constexpr int kMaxLinkHops = 40;

std::error_code last_error() {
  return {errno, std::system_category()};
}

// What is under the output name now, links followed.
struct Existing {
  mode_t type = 0;  // S_IFREG, S_IFDIR, ... or 0 when nothing is there
  mode_t permissions = 0;
};

Existing existing_at(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {info.st_mode & S_IFMT, info.st_mode & 07777};
}

// Through links, the file they lead to is what gets replaced (or created, when the last
// link dangles), as writing through the name would do.
std::expected<fs::path, std::error_code> replacement_target(fs::path path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code failure;
    if (!fs::is_symlink(path, failure)) return path;
    const fs::path next = fs::read_symlink(path, failure);
    if (failure) return std::unexpected(failure);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return std::unexpected(std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

std::string random_suffix() {
  static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, 12> noise{};
  if (::getrandom(noise.data(), noise.size(), 0) != static_cast<ssize_t>(noise.size())) {
    noise.fill(0);  // the exclusive create below still refuses a clash
  }
  std::string suffix;
  for (const unsigned char byte : noise) suffix.push_back(kAlphabet[byte % kAlphabet.size()]);
  return suffix;
}

// A new hidden file beside the target, opened for writing. Its name is short and fixed in
// length, so that any name the folder accepts for the target also leaves room for it.
struct TemporaryFile {
  fs::path path;
  int fd = -1;
};

std::expected<TemporaryFile, std::error_code> create_temporary_beside(const fs::path& target,
                                                                      mode_t mode) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    fs::path candidate = folder / (".vizaraze-vizedo-" + random_suffix() + ".tmp");
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return TemporaryFile{std::move(candidate), fd};
    if (errno != EEXIST) return std::unexpected(last_error());
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

std::expected<void, std::error_code> write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return std::unexpected(last_error());
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

std::expected<void, std::error_code> fill_and_close(int fd, std::span<const std::uint8_t> bytes,
                                                    std::optional<mode_t> mode) {
  auto outcome = write_all(fd, bytes);
  if (outcome && mode && ::fchmod(fd, *mode) != 0) outcome = std::unexpected(last_error());
  if (outcome && ::fsync(fd) != 0) outcome = std::unexpected(last_error());
  if (::close(fd) != 0 && outcome) outcome = std::unexpected(last_error());
  return outcome;
}

// A device, pipe or socket is no file to replace: the bytes go straight to it.
std::expected<void, std::error_code> write_in_place(const fs::path& path,
                                                    std::span<const std::uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return std::unexpected(last_error());
  auto outcome = write_all(fd, bytes);
  if (::close(fd) != 0 && outcome) outcome = std::unexpected(last_error());
  return outcome;
}

// Signals that end the process (Ctrl-C, a hang-up, kill) wait while the temporary file
// exists, so that it is always renamed or removed first; they take effect afterwards.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      sigaddset(&ending, signal_number);
    }
    ::pthread_sigmask(SIG_BLOCK, &ending, &previous_);
  }
  ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

std::expected<void, std::error_code> replace_through_temporary(const fs::path& path,
                                                               std::span<const std::uint8_t> bytes,
                                                               std::optional<mode_t> mode) {
  const auto target = replacement_target(path);
  if (!target) return std::unexpected(target.error());
  const EndingSignalsHeld held;
  auto temporary = create_temporary_beside(*target, mode ? kReplacementWritingMode : kNewFileMode);
  if (!temporary) return std::unexpected(temporary.error());
  auto outcome = fill_and_close(temporary->fd, bytes, mode);
  if (outcome && ::rename(temporary->path.c_str(), target->c_str()) != 0) {
    outcome = std::unexpected(last_error());
  }
  if (!outcome) ::unlink(temporary->path.c_str());
  return outcome;
}

}  // namespace

std::expected<void, std::error_code> write_file_atomically(const fs::path& path,
                                                           std::span<const std::uint8_t> contents) {
  const Existing existing = existing_at(path);
  switch (existing.type) {
    case 0:
      return replace_through_temporary(path, contents, std::nullopt);
    case S_IFREG:
      return replace_through_temporary(path, contents, existing.permissions);
    case S_IFDIR:
      return std::unexpected(std::make_error_code(std::errc::is_a_directory));
    default:
      return write_in_place(path, contents);
  }
}

}  // namespace veltrane::platform
