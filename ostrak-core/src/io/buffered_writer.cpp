#include "io/buffered_writer.hpp"

#include <algorithm>

namespace ostrak::io {

std::expected<void, std::error_code> BufferedWriter::write(ByteView bytes) {
  if (used_ + bytes.size() > kCapacity) {
    if (auto flushed = flush(); !flushed) return flushed;
  }
  if (bytes.size() >= kCapacity) return file_.write_all(bytes);
  std::ranges::copy(bytes, buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
  used_ += bytes.size();
  return {};
}

std::expected<void, std::error_code> BufferedWriter::flush() {
  const ByteView pending(buffer_.data(), used_);
  used_ = 0;
  return file_.write_all(pending);
}

}  // namespace ostrak::io
