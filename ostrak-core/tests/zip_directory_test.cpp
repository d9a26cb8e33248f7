// The listing: end records, Zip64 values, names, repeated names, and damaged directories.
#include <gtest/gtest.h>

#include <cstring>

#include "zip/central_directory.hpp"
#include "zip_archive_builder.hpp"

namespace {

using ostrak::zip::ZipEntry;
using ziptest::RawEntry;
using ziptest::stored_entry;

class MemoryArchive final : public ostrak::zip::RandomAccess {
 public:
  explicit MemoryArchive(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const noexcept override { return bytes_.size(); }
  std::expected<void, std::error_code> read_exact(std::uint64_t offset,
                                                  std::span<std::uint8_t> out) const override {
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
      return std::unexpected(ostrak::zip::end_of_file_error());
    }
    if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return {};
  }

 private:
  std::string bytes_;
};

auto list(std::string archive) {
  return ostrak::zip::read_central_directory(MemoryArchive(std::move(archive)));
}

std::vector<std::string> names_of(const std::vector<ZipEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.name);
  return names;
}

TEST(CentralDirectory, ListsOneEntryPerNameAtTheFirstPlace) {
  const auto entries =
      list(ziptest::build_zip({stored_entry("a.cry", "first"), stored_entry("b.txt", "b"),
                               stored_entry("a.cry", "second, longer")}));
  ASSERT_TRUE(entries.has_value());
  EXPECT_EQ(names_of(*entries), (std::vector<std::string>{"a.cry", "b.txt"}));
  EXPECT_EQ((*entries)[0].uncompressed_size, 14u);
  EXPECT_EQ((*entries)[0].local_header_offset, (*entries)[1].local_header_offset + 30 + 5 + 1);
}

TEST(CentralDirectory, DecodesNamesByTheirFlag) {
  struct Case {
    std::string stored;
    std::uint16_t flags;
    std::string decoded;
  };
  const Case cases[] = {
      {"plain.cry", 0, "plain.cry"},
      {"\x80\x82\xE1\xFB.cry", 0, "\xC3\x87\xC3\xA9\xC3\x9F\xE2\x88\x9A.cry"},  // Çéß√
      {"\xE6\x1A\x1C\x7F", 0, "\xC2\xB5\x1A\x1C\x7F"},  // micro sign, controls as they are
      {"\xC3\xA9t\xC3\xA9.cry", 1u << 11, "\xC3\xA9t\xC3\xA9.cry"},
      {"\xC3\xA9t\xC3\xA9.cry", 0, "\xE2\x94\x9C\xE2\x8C\x90t\xE2\x94\x9C\xE2\x8C\x90.cry"},
  };
  for (const Case& c : cases) {
    RawEntry entry = stored_entry(c.stored, "");
    entry.flags = c.flags;
    const auto entries = list(ziptest::build_zip({entry}));
    ASSERT_TRUE(entries.has_value()) << c.decoded;
    EXPECT_EQ(entries->at(0).name, c.decoded);
  }
}

// Python's code page 437 codec follows Unicode's mapping table: the oracle for every byte.
TEST(CentralDirectory, DecodesCodePage437AsPythonDoes) {
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  testkit::ScratchDir scratch;
  testkit::write_file(scratch / "stored", every_byte);
  ziptest::run_or_die(
      "python3 -c \"import sys; open(sys.argv[2], 'wb').write(open(sys.argv[1], "
      "'rb').read().decode('cp437').encode('utf-8'))\" '" +
      (scratch / "stored").string() + "' '" + (scratch / "decoded").string() + "'");
  const auto entries = list(ziptest::build_zip({stored_entry(every_byte, "")}));
  ASSERT_TRUE(entries.has_value()) << entries.error().reason;
  EXPECT_EQ(entries->at(0).name, testkit::read_file(scratch / "decoded"));
}

TEST(CentralDirectory, ReadsZip64ValuesAttributesAndCommentedArchives) {
  RawEntry big = stored_entry("big.bin", "tiny");
  big.uncompressed_size = 5ull << 30;
  big.zip64 = true;
  big.made_by = 0x031E;
  big.external_attributes = 0120777u << 16;
  const std::string fake_end = "PK\x05\x06 a fake end record in the comment";
  for (const bool zip64_end : {false, true}) {
    const auto entries =
        list(ziptest::build_zip({stored_entry("first", "1"), big},
                                {.zip64_end = zip64_end, .comment = fake_end, .disk = 0}));
    ASSERT_TRUE(entries.has_value()) << entries.error().reason;
    const ZipEntry& entry = entries->at(1);
    EXPECT_EQ(entry.uncompressed_size, 5ull << 30);
    EXPECT_EQ(entry.compressed_size, 4u);
    EXPECT_EQ(entry.local_header_offset, 30u + 5 + 1);
    EXPECT_EQ(entry.host_system, 3);
    EXPECT_EQ(entry.external_attributes, 0120777u << 16);
  }
}

// Records of up to the longest name straddle the reader's buffer again and again.
TEST(CentralDirectory, ListsADirectoryLargerThanItsReadBuffer) {
  std::vector<RawEntry> raw;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 24; ++i) {
    names.push_back(std::to_string(i) + std::string(42'000 + i * 1'017, 'n'));
    raw.push_back(stored_entry(names.back(), std::to_string(i)));
  }
  names.push_back(std::string(0xFFFF, 'm'));
  raw.push_back(stored_entry(names.back(), "last"));
  const auto entries = list(ziptest::build_zip(raw));
  ASSERT_TRUE(entries.has_value()) << entries.error().reason;
  EXPECT_EQ(names_of(*entries), names);
  EXPECT_EQ(entries->back().uncompressed_size, 4u);
}

std::string with_u16_at(std::string archive, std::size_t at, std::uint16_t value) {
  archive[at] = static_cast<char>(value);
  archive[at + 1] = static_cast<char>(value >> 8);
  return archive;
}

std::string with_u32_at(std::string archive, std::size_t at, std::uint32_t value) {
  return with_u16_at(with_u16_at(std::move(archive), at, value & 0xFFFF), at + 2, value >> 16);
}

TEST(CentralDirectory, RefusesDamagedDirectories) {
  const std::string good = ziptest::build_zip({stored_entry("doc.cry", "payload")});
  const std::size_t end = good.size() - 22;
  const std::size_t record = end - (46 + 7);
  RawEntry bad_utf8 = stored_entry("\xC3(.cry", "");
  bad_utf8.flags = 1u << 11;
  RawEntry zip64 = stored_entry("doc.cry", "payload");
  zip64.zip64 = true;
  const std::string zip64_archive =
      ziptest::build_zip({zip64}, {.zip64_end = true, .comment = "", .disk = 0});
  const std::size_t locator = zip64_archive.size() - 22 - 20;
  const std::size_t zip64_end = locator - 56;

  struct Case {
    std::string label;
    std::string archive;
    std::string reason;
  };
  const Case cases[] = {
      {"empty file", "", "archive too short for an end record"},
      {"no end record", std::string(100, 'x'), "no end of central directory record"},
      {"comment length past the end", with_u16_at(good, end + 20, 5),
       "no end of central directory record"},
      {"name runs past the directory", with_u16_at(good, record + 28, 8), "truncated directory"},
      {"directory offset at the end record", with_u32_at(good, end + 16, end),
       "central directory runs into the end record"},
      // Inside the file, so only the end record stops it.
      {"directory runs into the end record", with_u32_at(good, end + 12, 46 + 7 + 22),
       "central directory runs into the end record"},
      {"more entries than fit", with_u16_at(with_u16_at(good, end + 8, 2), end + 10, 2),
       "more entries than the directory can hold"},
      {"record signature wrong", with_u32_at(good, record, 0x02014B51),
       "bad central directory record"},
      {"this disk is not the first", with_u16_at(good, end + 4, 1), "archive spans several disks"},
      {"directory on another disk", with_u16_at(good, end + 6, 1), "archive spans several disks"},
      {"entry starts on another disk", with_u16_at(good, record + 34, 1),
       "archive spans several disks"},
      {"local header inside the directory", with_u32_at(good, record + 42, record - 10),
       "local header lies outside the archive"},
      {"name not UTF-8", ziptest::build_zip({bad_utf8}), "entry name is not UTF-8"},
      {"Zip64 marker without the extra field",
       with_u32_at(with_u16_at(good, record + 30, 0), record + 24, 0xFFFFFFFF),
       "Zip64 extra field missing"},
      {"Zip64 record on another disk", with_u32_at(zip64_archive, zip64_end + 16, 1),
       "archive spans several disks"},
      {"Zip64 record signature wrong", with_u32_at(zip64_archive, zip64_end, 0x06064B51),
       "Zip64 end record missing"},
      {"Zip64 record past the locator", with_u32_at(zip64_archive, locator + 8, locator),
       "Zip64 end record lies outside the archive"},
      {"Zip64 locator naming several disks", with_u32_at(zip64_archive, locator + 16, 3),
       "archive spans several disks"},
      {"Zip64 directory beyond the file", with_u32_at(zip64_archive, zip64_end + 48, 0x7FFFFFFF),
       "central directory runs into the end record"},
  };
  for (const Case& c : cases) {
    const auto listed = list(c.archive);
    ASSERT_FALSE(listed.has_value()) << c.label;
    EXPECT_EQ(listed.error().reason, c.reason) << c.label;
  }
}

}  // namespace
