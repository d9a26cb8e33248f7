#include "zip/entry_data_input.hpp"

#include <algorithm>

namespace ostrak::zip {

EntryDataInput::EntryDataInput(const RandomAccess& archive, std::uint64_t offset,
                               std::uint64_t size)
    : archive_(archive), next_offset_(offset), left_to_read_(size), buffer_(kBufferSize) {}

std::expected<ByteView, OstrakError> EntryDataInput::peek() {
  if (start_ == end_ && left_to_read_ > 0) {
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, left_to_read_));
    if (auto read = archive_.read_exact(next_offset_, std::span(buffer_).first(count)); !read) {
      return std::unexpected(from_io_error(read.error()));
    }
    next_offset_ += count;
    left_to_read_ -= count;
    start_ = 0;
    end_ = count;
  }
  return ByteView(buffer_).subspan(start_, end_ - start_);
}

}  // namespace ostrak::zip
