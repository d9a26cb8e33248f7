#include "zip/directory_input.hpp"

#include <algorithm>
#include <cstring>

namespace ostrak::zip {

static_assert(DirectoryInput::kLargestTake <= 256 * 1024);

DirectoryInput::DirectoryInput(const RandomAccess& archive, std::uint64_t offset,
                               std::uint64_t size)
    : archive_(archive), next_offset_(offset), left_to_read_(size), buffer_(kBufferSize) {}

std::expected<ByteView, ZipFailure> DirectoryInput::take(std::size_t count) {
  const std::size_t buffered = end_ - start_;
  if (count > buffered) {
    if (count - buffered > left_to_read_) return std::unexpected(ZipFailure{"truncated directory"});
    std::memmove(buffer_.data(), buffer_.data() + start_, buffered);
    const auto fill =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize - buffered, left_to_read_));
    if (!archive_.read_exact(next_offset_, std::span(buffer_).subspan(buffered, fill))) {
      return std::unexpected(ZipFailure{"archive cannot be read"});
    }
    next_offset_ += fill;
    left_to_read_ -= fill;
    start_ = 0;
    end_ = buffered + fill;
  }
  const ByteView taken = ByteView(buffer_).subspan(start_, count);
  start_ += count;
  return taken;
}

}  // namespace ostrak::zip
