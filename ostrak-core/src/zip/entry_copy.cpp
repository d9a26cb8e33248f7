#include "zip/entry_copy.hpp"

#include "ostrak/detail/file_descriptor.hpp"
#include "zip/background_writer.hpp"

namespace ostrak::zip {
namespace {

// The document lies in a temporary folder: no one but its owner may read it.
constexpr mode_t kEntryFilePermissions = 0600;

std::unexpected<OstrakError> io_failure(const std::error_code& error) {
  return std::unexpected(from_io_error(error));
}

// Fills `buffer` with the entry's next bytes; less than full only where the data has ended.
std::expected<std::size_t, OstrakError> fill(EntryReader& reader, std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const auto got = reader.read(buffer.subspan(filled));
    if (!got) return std::unexpected(got.error());
    if (*got == 0) break;
    filled += *got;
  }
  return filled;
}

}  // namespace

std::expected<void, OstrakError> copy_entry_to_file(EntryReader& reader,
                                                    const std::filesystem::path& target) {
  auto file = detail::FileDescriptor::create_for_writing(target, kEntryFilePermissions);
  if (!file) return io_failure(file.error());
  // On every early return the writer's thread is stopped before the file is closed.
  BackgroundWriter writer(*file);
  if (auto started = writer.start(); !started) return io_failure(started.error());
  while (true) {
    const std::span<std::uint8_t> buffer = writer.buffer();
    const auto filled = fill(reader, buffer);
    if (!filled) return std::unexpected(filled.error());
    if (*filled > 0) {
      if (auto handed = writer.submit(*filled); !handed) return io_failure(handed.error());
    }
    if (*filled < buffer.size()) break;
  }
  if (auto written = writer.finish(); !written) return io_failure(written.error());
  if (auto closed = file->close(); !closed) return io_failure(closed.error());
  return {};
}

}  // namespace ostrak::zip
