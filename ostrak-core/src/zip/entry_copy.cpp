#include "zip/entry_copy.hpp"

#include <array>

#include "failure.hpp"
#include "io/output_file.hpp"

namespace ostrak::zip {
namespace {

constexpr std::size_t kCopyBufferSize = 8192;
constexpr mode_t kEntryFilePermissions = 0644;

}  // namespace

std::expected<void, OstrakError> copy_entry_to_file(EntryReader& reader,
                                                    const std::filesystem::path& target) {
  auto file = io::OutputFile::create(target, kEntryFilePermissions);
  if (!file) return fail_io(file.error());
  std::array<std::uint8_t, kCopyBufferSize> buffer;
  while (true) {
    const auto got = reader.read(buffer);
    if (!got) return std::unexpected(got.error());
    if (*got == 0) {
      if (auto closed = file->close(); !closed) return fail_io(closed.error());
      return {};
    }
    if (auto written = file->write_all(std::span(buffer).first(*got)); !written) {
      return fail_io(written.error());
    }
  }
}

}  // namespace ostrak::zip
