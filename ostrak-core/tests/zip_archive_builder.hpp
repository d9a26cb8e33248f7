// Builds ZIP archives byte by byte for the ZIP tests, including ones no archiver would make:
// any method, any declared size or CRC, Zip64 records, hostile names and attributes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "encryptor.hpp"

namespace ziptest {

inline std::uint32_t crc_of(std::string_view data) {
  return static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

struct RawEntry {
  std::string name;  // stored bytes of the name
  std::string data;  // the entry's data as stored (already compressed)
  std::uint16_t method = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint16_t flags = 0;
  std::uint16_t made_by = 20;  // host system 0 (MS-DOS), version 2.0
  std::uint32_t external_attributes = 0;
  bool zip64 = false;  // sizes and offset in Zip64 extra fields
};

// An entry stored uncompressed, with its true CRC-32 and size.
inline RawEntry stored_entry(std::string name, std::string content) {
  RawEntry entry{.name = std::move(name), .data = std::move(content)};
  entry.crc32 = crc_of(entry.data);
  entry.uncompressed_size = entry.data.size();
  return entry;
}

// Raw Deflate of `content` (zlib, best compression).
inline std::string deflate(std::string_view content) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, content.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline RawEntry deflated_entry(std::string name, std::string_view content) {
  RawEntry entry{.name = std::move(name), .data = deflate(content), .method = 8};
  entry.crc32 = crc_of(content);
  entry.uncompressed_size = content.size();
  return entry;
}

class Writer {
 public:
  void u16(std::uint64_t value) { put(value, 2); }
  void u32(std::uint64_t value) { put(value, 4); }
  void u64(std::uint64_t value) { put(value, 8); }
  void text(std::string_view bytes) { out_ += bytes; }
  std::size_t size() const { return out_.size(); }
  std::string& bytes() { return out_; }

 private:
  void put(std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) out_ += static_cast<char>(value >> (8 * i));
  }
  std::string out_;
};

struct ArchiveOptions {
  bool zip64_end = false;  // Zip64 end record and locator before the end record
  std::string comment;     // archive comment after the end record
  std::uint16_t disk = 0;  // number of this disk in the end record
};

inline std::string build_zip(const std::vector<RawEntry>& entries,
                             const ArchiveOptions& options = {}) {
  constexpr std::uint32_t kMarker = 0xFFFFFFFF;
  Writer zip;
  std::vector<std::uint64_t> offsets;
  for (const RawEntry& entry : entries) {
    offsets.push_back(zip.size());
    zip.u32(0x04034B50);
    zip.u16(entry.zip64 ? 45 : 20);
    zip.u16(entry.flags);
    zip.u16(entry.method);
    zip.u32(0x00210000);  // 1980-01-01 00:00
    zip.u32(entry.crc32);
    zip.u32(entry.zip64 ? kMarker : entry.data.size());
    zip.u32(entry.zip64 ? kMarker : entry.uncompressed_size);
    zip.u16(entry.name.size());
    zip.u16(entry.zip64 ? 20 : 0);
    zip.text(entry.name);
    if (entry.zip64) {
      zip.u16(1);
      zip.u16(16);
      zip.u64(entry.uncompressed_size);
      zip.u64(entry.data.size());
    }
    zip.text(entry.data);
  }
  const std::uint64_t directory_offset = zip.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RawEntry& entry = entries[i];
    zip.u32(0x02014B50);
    zip.u16(entry.made_by);
    zip.u16(entry.zip64 ? 45 : 20);
    zip.u16(entry.flags);
    zip.u16(entry.method);
    zip.u32(0x00210000);
    zip.u32(entry.crc32);
    zip.u32(entry.zip64 ? kMarker : entry.data.size());
    zip.u32(entry.zip64 ? kMarker : entry.uncompressed_size);
    zip.u16(entry.name.size());
    zip.u16(entry.zip64 ? 28 : 0);
    zip.u16(0);  // comment
    zip.u16(0);  // start disk
    zip.u16(0);  // internal attributes
    zip.u32(entry.external_attributes);
    zip.u32(entry.zip64 ? kMarker : offsets[i]);
    zip.text(entry.name);
    if (entry.zip64) {
      zip.u16(1);
      zip.u16(24);
      zip.u64(entry.uncompressed_size);
      zip.u64(entry.data.size());
      zip.u64(offsets[i]);
    }
  }
  const std::uint64_t directory_size = zip.size() - directory_offset;
  if (options.zip64_end) {
    const std::uint64_t record_offset = zip.size();
    zip.u32(0x06064B50);
    zip.u64(44);
    zip.u16(45);
    zip.u16(45);
    zip.u32(options.disk);
    zip.u32(0);
    zip.u64(entries.size());
    zip.u64(entries.size());
    zip.u64(directory_size);
    zip.u64(directory_offset);
    zip.u32(0x07064B50);
    zip.u32(0);
    zip.u64(record_offset);
    zip.u32(1);
  }
  zip.u32(0x06054B50);
  zip.u16(options.zip64_end ? 0xFFFF : options.disk);
  zip.u16(options.zip64_end ? 0xFFFF : 0);
  zip.u16(options.zip64_end ? 0xFFFF : entries.size());
  zip.u16(options.zip64_end ? 0xFFFF : entries.size());
  zip.u32(options.zip64_end ? kMarker : directory_size);
  zip.u32(options.zip64_end ? kMarker : directory_offset);
  zip.u16(options.comment.size());
  zip.text(options.comment);
  return std::move(zip.bytes());
}

// Runs a shell command and fails the test binary loudly if it does not succeed.
inline void run_or_die(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("command failed: " + command);
  }
}

// The output of a compression tool (`xz -c`, `zstd -c -19`, ...) run over `content`.
inline std::string compress_with(std::string_view tool, std::string_view content) {
  testkit::ScratchDir scratch;
  testkit::write_file(scratch / "in", content);
  run_or_die(std::string(tool) + " < '" + (scratch / "in").string() + "' > '" +
             (scratch / "out").string() + "'");
  return testkit::read_file(scratch / "out");
}

// The bytes of an archive that a Python script writes with zipfile to the path in `out`.
inline std::string python_zip(std::string_view script) {
  testkit::ScratchDir scratch;
  testkit::write_file(scratch / "make.py",
                      "import zipfile, sys\nout = sys.argv[1]\n" + std::string(script));
  run_or_die("python3 '" + (scratch / "make.py").string() + "' '" + (scratch / "out.zip").string() +
             "'");
  return testkit::read_file(scratch / "out.zip");
}

// A payload whose repeats lie 48 KiB apart: beyond Deflate's window, inside Deflate64's, and
// long enough to need matches of the longest lengths.
inline std::string windowed_payload(std::size_t size) {
  std::string block(48 * 1024, '\0');
  std::uint32_t state = 0x12345678;
  for (char& byte : block) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  std::string payload;
  while (payload.size() < size) payload += block;
  payload.resize(size);
  for (std::size_t at = 0; at < size; at += 200'003) payload[at] ^= 0x5A;  // breaks long runs
  return payload;
}

}  // namespace ziptest
