#include "io/buffered_writer.hpp"

#include <algorithm>

#include "ostrak/detail/posix.hpp"

namespace ostrak::io {

std::expected<void, std::error_code> BufferedWriter::write(ByteView bytes) {
  if (used_ + bytes.size() > kCapacity) {
    if (auto flushed = flush(); !flushed) return flushed;
  }
  if (bytes.size() >= kCapacity) return detail::posix::write_all(descriptor_, bytes);
  std::ranges::copy(bytes, buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
  used_ += bytes.size();
  return {};
}

std::expected<void, std::error_code> BufferedWriter::flush() {
  const ByteView pending(buffer_.data(), used_);
  used_ = 0;
  return detail::posix::write_all(descriptor_, pending);
}

}  // namespace ostrak::io
