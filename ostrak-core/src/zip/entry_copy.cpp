#include "zip/entry_copy.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

namespace ostrak::zip {
namespace {

constexpr std::size_t kCopyBufferSize = 8192;

OstrakError last_io_error() {
  return from_io_error(std::error_code(errno, std::system_category()));
}

// Closes the descriptor on every path.
class OutputFile {
 public:
  explicit OutputFile(int descriptor) noexcept : descriptor_(descriptor) {}
  ~OutputFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::expected<void, OstrakError> write_all(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return std::unexpected(last_io_error());
      bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
  }

  std::expected<void, OstrakError> close() {
    const int descriptor = std::exchange(descriptor_, -1);
    if (::close(descriptor) != 0 && errno != EINTR) return std::unexpected(last_io_error());
    return {};
  }

 private:
  int descriptor_;
};

}  // namespace

std::expected<void, OstrakError> copy_entry_to_file(EntryReader& reader,
                                                    const std::filesystem::path& target) {
  const int descriptor = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return std::unexpected(last_io_error());
  OutputFile file(descriptor);
  std::array<std::uint8_t, kCopyBufferSize> buffer;
  while (true) {
    const auto got = reader.read(buffer);
    if (!got) return std::unexpected(got.error());
    if (*got == 0) return file.close();
    if (auto written = file.write_all(std::span(buffer).first(*got)); !written) {
      return std::unexpected(written.error());
    }
  }
}

}  // namespace ostrak::zip
