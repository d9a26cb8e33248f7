#include "zip/entry_reader.hpp"

// libdeflate for the CRC-32 only: measured here at 6 GB/s against 2.7 GB/s for zlib's, which
// made the checksum an eighth of a Zstandard extraction.
#include <libdeflate.h>

#include <array>

#include "zip/little_endian.hpp"

namespace ostrak::zip {
namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint16_t kEncryptedFlag = 1u << 0;
constexpr std::uint16_t kAesMethod = 99;

std::unexpected<ZipFailure> refuse(std::string reason) {
  return std::unexpected(ZipFailure{std::move(reason)});
}

}  // namespace

std::expected<OpenedEntry, ZipFailure> open_entry(const RandomAccess& archive,
                                                  const ZipEntry& entry) {
  std::array<std::uint8_t, kLocalHeaderSize> header{};
  if (!archive.read_exact(entry.local_header_offset, header)) {
    return refuse("local header cannot be read");
  }
  FieldReader fields(header);
  if (fields.u32() != kLocalHeaderSignature) return refuse("local header signature missing");
  fields.u16();  // version needed
  const auto local_flags = *fields.u16();
  fields.bytes(18);  // method, time, date, CRC-32 and sizes: the directory's are used
  const std::uint64_t name_and_extra = *fields.u16() + std::uint64_t{*fields.u16()};

  if (((entry.flags | local_flags) & kEncryptedFlag) != 0 || entry.method == kAesMethod) {
    return refuse("entry is encrypted");
  }
  const Method* method = find_method(entry.method);
  if (method == nullptr) return refuse("unsupported compression method");

  const std::uint64_t data_offset = entry.local_header_offset + kLocalHeaderSize + name_and_extra;
  if (data_offset > archive.size() || entry.compressed_size > archive.size() - data_offset) {
    return refuse("entry data lies outside the archive");
  }
  return OpenedEntry{&entry, data_offset, method};
}

EntryReader::EntryReader(const RandomAccess& archive, const OpenedEntry& opened)
    : input_(std::make_unique<EntryDataInput>(archive, opened.data_offset,
                                              opened.entry->compressed_size)),
      decoder_(opened.method->make_decoder(
          *input_, DecoderSetup{opened.entry->flags, opened.entry->uncompressed_size})),
      expected_crc32_(opened.entry->crc32),
      declared_size_(opened.entry->uncompressed_size) {}

std::expected<std::size_t, OstrakError> EntryReader::read(std::span<std::uint8_t> out) {
  const auto got = decoder_->read(out);
  if (!got) return std::unexpected(got.error());
  if (*got == 0) {
    if (crc32_ != expected_crc32_) return std::unexpected(from_io_error("Invalid checksum"));
    return 0;
  }
  if (*got > declared_size_ - produced_) {
    return std::unexpected(from_io_error("entry data exceeds its declared size"));
  }
  crc32_ = libdeflate_crc32(crc32_, out.data(), *got);
  produced_ += *got;
  return *got;
}

}  // namespace ostrak::zip
