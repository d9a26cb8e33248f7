#include "zip/directory_input.hpp"

namespace ostrak::zip {

std::expected<ByteView, ZipFailure> DirectoryInput::take(std::size_t count) {
  const std::size_t buffered = window_.buffered().size();
  if (count > buffered) {
    if (count - buffered > window_.left_to_read()) {
      return std::unexpected(ZipFailure{"truncated directory"});
    }
    if (!window_.refill()) return std::unexpected(ZipFailure{"archive cannot be read"});
  }
  const ByteView taken = window_.buffered().first(count);
  window_.consume(count);
  return taken;
}

}  // namespace ostrak::zip
