// Opening an entry and reading its data, decompressed and checked.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>

#include "zip/central_directory.hpp"
#include "zip/decoder.hpp"
#include "zip/entry_data_input.hpp"

namespace ostrak::zip {

// An entry that passed the checks of opening; nothing of its data has been read yet.
struct OpenedEntry {
  const ZipEntry* entry = nullptr;
  std::uint64_t data_offset = 0;
  const Method* method = nullptr;
};

// Checks the local header's signature and refuses encrypted entries (general-purpose bit 0,
// or the AES method 99) and methods without a decoder. Reads only the local header.
std::expected<OpenedEntry, ZipFailure> open_entry(const RandomAccess& archive,
                                                  const ZipEntry& entry);

// Streams an opened entry's data. The CRC-32 is checked when the data ends, and data running
// past the declared uncompressed size is refused as soon as it does.
class EntryReader {
 public:
  EntryReader(const RandomAccess& archive, const OpenedEntry& opened);

  // The next decompressed bytes, 0 once the data has ended and matched its checksum.
  // Every failure is Io; a checksum mismatch reads "Invalid checksum".
  std::expected<std::size_t, OstrakError> read(std::span<std::uint8_t> out);

 private:
  std::unique_ptr<EntryDataInput> input_;  // the decoder holds on to it
  std::unique_ptr<Decoder> decoder_;
  std::uint32_t expected_crc32_;
  std::uint64_t declared_size_;
  std::uint32_t crc32_ = 0;
  std::uint64_t produced_ = 0;
};

}  // namespace ostrak::zip
