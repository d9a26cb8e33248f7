#include "zip/entry_copy.hpp"

#include <array>

#include "ostrak/detail/file_descriptor.hpp"

namespace ostrak::zip {
namespace {

constexpr std::size_t kCopyBufferSize = 8192;
// The document lies in a temporary folder: no one but its owner may read it.
constexpr mode_t kEntryFilePermissions = 0600;

std::unexpected<OstrakError> io_failure(const std::error_code& error) {
  return std::unexpected(from_io_error(error));
}

}  // namespace

std::expected<void, OstrakError> copy_entry_to_file(EntryReader& reader,
                                                    const std::filesystem::path& target) {
  auto file = detail::FileDescriptor::create_for_writing(target, kEntryFilePermissions);
  if (!file) return io_failure(file.error());
  std::array<std::uint8_t, kCopyBufferSize> buffer;
  while (true) {
    const auto got = reader.read(buffer);
    if (!got) return std::unexpected(got.error());
    if (*got == 0) {
      if (auto closed = file->close(); !closed) return io_failure(closed.error());
      return {};
    }
    if (auto written = file->write_all(std::span(buffer).first(*got)); !written) {
      return io_failure(written.error());
    }
  }
}

}  // namespace ostrak::zip
