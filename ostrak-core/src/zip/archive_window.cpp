#include "zip/archive_window.hpp"

#include <algorithm>
#include <cstring>

namespace ostrak::zip {

ArchiveWindow::ArchiveWindow(const RandomAccess& archive, std::uint64_t offset, std::uint64_t size,
                             std::size_t capacity)
    : archive_(archive), next_offset_(offset), left_to_read_(size), buffer_(capacity) {}

std::expected<void, std::error_code> ArchiveWindow::refill() {
  const std::size_t kept = end_ - start_;
  std::memmove(buffer_.data(), buffer_.data() + start_, kept);
  const auto fill =
      static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size() - kept, left_to_read_));
  if (auto read = archive_.read_exact(next_offset_, std::span(buffer_).subspan(kept, fill));
      !read) {
    return read;
  }
  next_offset_ += fill;
  left_to_read_ -= fill;
  start_ = 0;
  end_ = kept + fill;
  return {};
}

}  // namespace ostrak::zip
