#include "zip/central_directory.hpp"

#include <algorithm>
#include <new>
#include <optional>
#include <unordered_map>

#include "zip/directory_input.hpp"
#include "zip/entry_name.hpp"
#include "zip/little_endian.hpp"

namespace ostrak::zip {
namespace {

constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t kZip64EndRecordSignature = 0x06064B50;
constexpr std::uint32_t kDirectoryRecordSignature = 0x02014B50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndRecordSize = 56;
constexpr std::size_t kDirectoryRecordSize = 46;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kUtf8NameFlag = 1u << 11;
constexpr std::uint32_t kZip64Marker32 = 0xFFFFFFFF;
constexpr std::uint16_t kZip64Marker16 = 0xFFFF;

using Failure = std::unexpected<ZipFailure>;

Failure refuse(std::string reason) {
  return Failure(ZipFailure{std::move(reason)});
}

// Where the central directory lies, from the end record or its Zip64 counterpart.
struct DirectoryLocation {
  std::uint64_t entry_count = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t end = 0;  // where the end records begin; the directory must stop before it
};

std::expected<Bytes, ZipFailure> read_range(const RandomAccess& archive, std::uint64_t offset,
                                            std::uint64_t size) {
  if (offset > archive.size() || size > archive.size() - offset) {
    return refuse("record lies outside the archive");
  }
  Bytes bytes(static_cast<std::size_t>(size));
  if (!archive.read_exact(offset, bytes)) return refuse("archive cannot be read");
  return bytes;
}

// The end record is the last one whose comment reaches exactly to the end of the archive.
std::expected<std::uint64_t, ZipFailure> find_end_record(const RandomAccess& archive,
                                                         ByteView tail) {
  if (tail.size() < kEndRecordSize) return refuse("archive too short for an end record");
  for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;) {
    FieldReader record(tail.subspan(at));
    if (record.u32() != kEndRecordSignature) continue;
    record.bytes(16);
    if (record.u16() == tail.size() - at - kEndRecordSize) {
      return archive.size() - tail.size() + at;
    }
  }
  return refuse("no end of central directory record");
}

bool spans_disks(std::uint64_t disk, std::uint64_t directory_disk, std::uint64_t entries_here,
                 std::uint64_t entries_total) {
  return disk != 0 || directory_disk != 0 || entries_here != entries_total;
}

std::expected<DirectoryLocation, ZipFailure> read_zip64_end_record(const RandomAccess& archive,
                                                                   std::uint64_t locator_at) {
  auto locator_bytes = read_range(archive, locator_at, kZip64LocatorSize);
  if (!locator_bytes) return std::unexpected(locator_bytes.error());
  FieldReader locator(*locator_bytes);
  locator.u32();
  const auto record_disk = locator.u32();
  const auto record_at = locator.u64();
  const auto disk_count = locator.u32();
  if (*record_disk != 0 || *disk_count > 1) return refuse("archive spans several disks");
  if (*record_at > locator_at || locator_at - *record_at < kZip64EndRecordSize) {
    return refuse("Zip64 end record lies outside the archive");
  }
  auto record_bytes = read_range(archive, *record_at, kZip64EndRecordSize);
  if (!record_bytes) return std::unexpected(record_bytes.error());
  FieldReader record(*record_bytes);
  if (record.u32() != kZip64EndRecordSignature) return refuse("Zip64 end record missing");
  record.bytes(12);  // record size, versions
  const auto disk = record.u32();
  const auto directory_disk = record.u32();
  const auto entries_here = record.u64();
  const auto entries_total = record.u64();
  const auto size = record.u64();
  const auto offset = record.u64();
  if (spans_disks(*disk, *directory_disk, *entries_here, *entries_total)) {
    return refuse("archive spans several disks");
  }
  return DirectoryLocation{*entries_total, *offset, *size, *record_at};
}

std::expected<DirectoryLocation, ZipFailure> locate_directory(const RandomAccess& archive) {
  const std::uint64_t tail_size =
      std::min<std::uint64_t>(archive.size(), kEndRecordSize + kMaxCommentSize);
  auto tail = read_range(archive, archive.size() - tail_size, tail_size);
  if (!tail) return std::unexpected(tail.error());
  const auto end_at = find_end_record(archive, *tail);
  if (!end_at) return std::unexpected(end_at.error());

  if (*end_at >= kZip64LocatorSize) {
    const std::uint64_t locator_at = *end_at - kZip64LocatorSize;
    const auto signature = read_range(archive, locator_at, 4);
    if (signature && FieldReader(*signature).u32() == kZip64LocatorSignature) {
      return read_zip64_end_record(archive, locator_at);
    }
  }

  const std::uint64_t tail_start = archive.size() - tail_size;
  FieldReader record(ByteView(*tail).subspan(static_cast<std::size_t>(*end_at - tail_start) + 4));
  const auto disk = record.u16();
  const auto directory_disk = record.u16();
  const auto entries_here = record.u16();
  const auto entries_total = record.u16();
  const auto size = record.u32();
  const auto offset = record.u32();
  if (spans_disks(*disk, *directory_disk, *entries_here, *entries_total)) {
    return refuse("archive spans several disks");
  }
  return DirectoryLocation{*entries_total, *offset, *size, *end_at};
}

// Replaces the 32-bit fields that the record marks as stored in its Zip64 extra field.
std::expected<void, ZipFailure> apply_zip64_extra(ByteView extra, ZipEntry& entry,
                                                  std::uint32_t& start_disk) {
  const bool wants_any =
      entry.uncompressed_size == kZip64Marker32 || entry.compressed_size == kZip64Marker32 ||
      entry.local_header_offset == kZip64Marker32 || start_disk == kZip64Marker16;
  if (!wants_any) return {};
  FieldReader fields(extra);
  while (fields.remaining() >= 4) {
    const auto id = fields.u16();
    const auto field = fields.bytes(*fields.u16());
    if (!field) break;
    if (*id != kZip64ExtraId) continue;
    FieldReader values(*field);
    for (std::uint64_t* value :
         {&entry.uncompressed_size, &entry.compressed_size, &entry.local_header_offset}) {
      if (*value != kZip64Marker32) continue;
      const auto wide = values.u64();
      if (!wide) return refuse("Zip64 extra field too short");
      *value = *wide;
    }
    if (start_disk == kZip64Marker16) {
      const auto wide = values.u32();
      if (!wide) return refuse("Zip64 extra field too short");
      start_disk = *wide;
    }
    return {};
  }
  return refuse("Zip64 extra field missing");
}

std::expected<ZipEntry, ZipFailure> read_directory_record(DirectoryInput& directory) {
  const auto fixed_part = directory.take(kDirectoryRecordSize);
  if (!fixed_part) return std::unexpected(fixed_part.error());
  FieldReader fixed(*fixed_part);
  if (fixed.u32() != kDirectoryRecordSignature) return refuse("bad central directory record");
  ZipEntry entry;
  const auto made_by = *fixed.u16();
  entry.host_system = static_cast<std::uint8_t>(made_by >> 8);
  fixed.u16();  // version needed
  entry.flags = *fixed.u16();
  entry.method = *fixed.u16();
  fixed.u32();  // modification time and date
  entry.crc32 = *fixed.u32();
  entry.compressed_size = *fixed.u32();
  entry.uncompressed_size = *fixed.u32();
  const std::size_t name_size = *fixed.u16();
  const std::size_t extra_size = *fixed.u16();
  const std::size_t comment_size = *fixed.u16();
  std::uint32_t start_disk = *fixed.u16();
  fixed.u16();  // internal attributes
  entry.external_attributes = *fixed.u32();
  entry.local_header_offset = *fixed.u32();

  const auto variable_part = directory.take(name_size + extra_size + comment_size);
  if (!variable_part) return std::unexpected(variable_part.error());
  const ByteView stored_name = variable_part->first(name_size);
  const ByteView extra = variable_part->subspan(name_size, extra_size);
  if (auto applied = apply_zip64_extra(extra, entry, start_disk); !applied) {
    return std::unexpected(applied.error());
  }
  if (start_disk != 0) return refuse("archive spans several disks");
  auto name = decode_entry_name(stored_name, (entry.flags & kUtf8NameFlag) != 0);
  if (!name) return std::unexpected(name.error());
  entry.name = std::move(*name);
  return entry;
}

std::expected<std::vector<ZipEntry>, ZipFailure> list_entries(const RandomAccess& archive) {
  const auto location = locate_directory(archive);
  if (!location) return std::unexpected(location.error());
  if (location->offset > location->end || location->size > location->end - location->offset) {
    return refuse("central directory runs into the end record");
  }
  if (location->entry_count > location->size / kDirectoryRecordSize) {
    return refuse("more entries than the directory can hold");
  }

  std::vector<ZipEntry> entries;
  std::unordered_map<std::string, std::size_t> position_of_name;
  DirectoryInput directory(archive, location->offset, location->size);
  for (std::uint64_t i = 0; i < location->entry_count; ++i) {
    auto entry = read_directory_record(directory);
    if (!entry) return std::unexpected(entry.error());
    if (entry->local_header_offset > location->offset ||
        location->offset - entry->local_header_offset < kLocalHeaderSize) {
      return refuse("local header lies outside the archive");
    }
    const auto [known, is_new] = position_of_name.try_emplace(entry->name, entries.size());
    if (is_new) {
      entries.push_back(std::move(*entry));
    } else {
      entries[known->second] = std::move(*entry);
    }
  }
  return entries;
}

}  // namespace

std::expected<std::vector<ZipEntry>, ZipFailure> read_central_directory(
    const RandomAccess& archive) {
  // Memory grows with the entries that the archive really holds, but a directory of millions
  // of small records can still outgrow it: that archive is refused like any other that
  // cannot be listed.
  try {
    return list_entries(archive);
  } catch (const std::bad_alloc&) {
    return refuse("central directory does not fit in memory");
  }
}

}  // namespace ostrak::zip
