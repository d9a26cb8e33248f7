// TEMPORARY: see standin.hpp.
#include "gui/commands/standin.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ostrak/streaming.hpp"

namespace veltrane::gui::standin {

namespace fs = std::filesystem;

std::expected<PendingFile, std::error_code> PendingFile::create_in(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(std::error_code(errno, std::system_category()));
  return PendingFile(fd);
}

PendingFile::PendingFile(PendingFile&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

PendingFile::~PendingFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<void, std::error_code> PendingFile::write(ostrak::ByteView bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      return std::unexpected(std::error_code(errno ? errno : EIO, std::system_category()));
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

std::expected<void, std::error_code> PendingFile::publish(const fs::path& path, ostrak::Publish,
                                                          mode_t permissions) {
  if (::fchmod(fd_, permissions) != 0 || ::fsync(fd_) != 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  const std::string source = "/proc/self/fd/" + std::to_string(fd_);
  if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  return {};
}

std::expected<void, ostrak::OstrakError> decrypt_streaming_file(const fs::path& input,
                                                                const ostrak::OstrakDoc& document,
                                                                ostrak::ByteView key,
                                                                PendingFile& output,
                                                                std::uint64_t header_end) {
  return ostrak::decrypt_streaming_file(
      input, document, key, "/proc/self/fd/" + std::to_string(output.descriptor()), header_end);
}

std::expected<fs::path, std::error_code> user_temp_directory() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir == nullptr || *tmpdir == '\0') return fs::path("/tmp");
  return fs::path(tmpdir);
}

}  // namespace veltrane::gui::standin
