#include "zip/entry_data_input.hpp"

namespace ostrak::zip {

std::expected<ByteView, OstrakError> EntryDataInput::peek() {
  if (window_.buffered().empty() && window_.left_to_read() > 0) {
    if (auto read = window_.refill(); !read) return std::unexpected(from_io_error(read.error()));
  }
  return window_.buffered();
}

}  // namespace ostrak::zip
