// The ZIP listing on arbitrary bytes, then every entry opened and a bounded amount of its
// data decoded: everything must fail cleanly or succeed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "zip/central_directory.hpp"
#include "zip/entry_reader.hpp"

namespace {

class MemoryArchive final : public ostrak::zip::RandomAccess {
 public:
  MemoryArchive(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint64_t size() const noexcept override { return size_; }
  std::expected<void, std::error_code> read_exact(std::uint64_t offset,
                                                  std::span<std::uint8_t> out) const override {
    if (offset > size_ || out.size() > size_ - offset) {
      return std::unexpected(ostrak::zip::end_of_file_error());
    }
    if (!out.empty()) std::memcpy(out.data(), data_ + offset, out.size());
    return {};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

constexpr std::size_t kOutputLimit = 256 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const MemoryArchive archive(data, size);
  const auto entries = ostrak::zip::read_central_directory(archive);
  if (!entries) return 0;
  std::vector<std::uint8_t> buffer(8192);
  for (const auto& entry : *entries) {
    const auto opened = ostrak::zip::open_entry(archive, entry);
    if (!opened) continue;
    ostrak::zip::EntryReader reader(archive, *opened);
    for (std::size_t total = 0; total < kOutputLimit;) {
      const auto got = reader.read(buffer);
      if (!got || *got == 0) break;
      total += *got;
    }
  }
  return 0;
}
