// Every compression method, with a payload whose repeats lie beyond Deflate's 32 KiB window,
// decoded through the extraction and compared byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "ostrak/zip.hpp"
#include "zip_archive_builder.hpp"

namespace {

namespace fs = std::filesystem;
using ziptest::RawEntry;

const std::string& payload() {
  static const std::string bytes = ziptest::windowed_payload(1'500'000);
  return bytes;
}

std::string python_archive(std::string_view compression) {
  testkit::ScratchDir scratch;
  testkit::write_file(scratch / "payload", payload());
  return ziptest::python_zip("zipfile.ZipFile(out, 'w', zipfile." + std::string(compression) +
                             ").write('" + (scratch / "payload").string() + "', 'doc.cry')\n");
}

std::string seven_zip_archive(std::string_view method) {
  testkit::ScratchDir scratch;
  testkit::write_file(scratch / "doc.cry", payload());
  ziptest::run_or_die("cd '" + scratch.path().string() + "' && 7zz a -tzip -mm=" +
                      std::string(method) + " out.zip doc.cry >/dev/null");
  return testkit::read_file(scratch / "out.zip");
}

std::string archive_of(std::string compressed, std::uint16_t method, bool zip64 = false) {
  RawEntry entry{.name = "doc.cry",
                 .data = std::move(compressed),
                 .method = method,
                 .crc32 = ziptest::crc_of(payload()),
                 .uncompressed_size = payload().size(),
                 .zip64 = zip64};
  return ziptest::build_zip({entry}, {.zip64_end = zip64, .comment = "", .disk = 0});
}

std::string tool_archive(std::string_view tool, std::uint16_t method, bool zip64 = false) {
  return archive_of(ziptest::compress_with(tool, payload()), method, zip64);
}

// The payload cut in two, each half compressed on its own and the results joined with
// `between` in the middle: several frames or streams, as parallel compressors write them.
std::string joined_archive(std::string_view tool, std::uint16_t method, std::string between) {
  const std::string_view whole = payload();
  const std::size_t half = whole.size() / 2;
  return archive_of(ziptest::compress_with(tool, whole.substr(0, half)) + between +
                        ziptest::compress_with(tool, whole.substr(half)),
                    method);
}

// A Zstandard skippable frame holding `content`.
std::string skippable_frame(std::string_view content) {
  ziptest::Writer frame;
  frame.u32(0x184D2A50);
  frame.u32(content.size());
  frame.text(content);
  return std::move(frame.bytes());
}

// The archive's single entry must carry the method that the case is about.
std::uint16_t first_method(const std::string& archive) {
  return static_cast<std::uint8_t>(archive[8]) | static_cast<std::uint8_t>(archive[9]) << 8;
}

TEST(ZipMethods, DecodeEveryMethod) {
  struct Case {
    std::string label;
    std::uint16_t method;
    std::function<std::string()> make;
  };
  const Case cases[] = {
      {"stored", 0, [] { return python_archive("ZIP_STORED"); }},
      {"deflate", 8, [] { return python_archive("ZIP_DEFLATED"); }},
      {"deflate64", 9, [] { return seven_zip_archive("Deflate64 -mx=9"); }},
      {"bzip2", 12, [] { return python_archive("ZIP_BZIP2"); }},
      {"lzma with end marker", 14, [] { return python_archive("ZIP_LZMA"); }},
      {"lzma without end marker", 14, [] { return seven_zip_archive("LZMA:eos=off"); }},
      {"zstandard", 93, [] { return tool_archive("zstd -q -c -19", 93); }},
      {"xz", 95, [] { return tool_archive("xz -c -9", 95); }},
      {"zip64 records", 93, [] { return tool_archive("zstd -q -c", 93, true); }},
      {"zstandard in two frames with a skippable one between", 93,
       [] { return joined_archive("zstd -q -c", 93, skippable_frame("index")); }},
      {"zstandard after a skippable frame", 93,
       [] {
         return archive_of(skippable_frame("") + ziptest::compress_with("zstd -q -c", payload()),
                           93);
       }},
      {"xz in two streams with padding between", 95,
       [] { return joined_archive("xz -c", 95, std::string(4, '\0')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testkit::ScratchDir scratch;
    const std::string archive = c.make();
    ASSERT_EQ(first_method(archive), c.method);
    testkit::write_file(scratch / "in.zip", archive);
    const auto extracted = ostrak::extract_document_from_zip(scratch / "in.zip", scratch.path());
    ASSERT_TRUE(extracted.has_value()) << debug_string(extracted.error());
    EXPECT_TRUE(testkit::read_file(*extracted) == payload());
  }
}

TEST(ZipMethods, RefuseCorruptData) {
  auto corrupted = [](std::string archive, std::size_t data_offset) {
    for (std::size_t i = 0; i < 64; ++i) archive[data_offset + 200 + i] ^= 0x55;
    return archive;
  };
  const std::size_t python_data = 30 + 7;  // local header and the name doc.cry
  // The tool's output without its last bytes: the data ends inside a frame or stream.
  auto cut = [](std::string_view tool, std::uint16_t method) {
    std::string compressed = ziptest::compress_with(tool, payload());
    compressed.resize(compressed.size() - 3);
    return archive_of(std::move(compressed), method);
  };
  struct Case {
    std::string label;
    std::string archive;
  };
  const Case cases[] = {
      {"deflate64", corrupted(seven_zip_archive("Deflate64"), python_data)},
      {"bzip2", corrupted(python_archive("ZIP_BZIP2"), python_data)},
      {"lzma", corrupted(python_archive("ZIP_LZMA"), python_data)},
      {"zstandard", corrupted(tool_archive("zstd -q -c", 93), python_data)},
      {"xz", corrupted(tool_archive("xz -c", 95), python_data)},
      {"zstandard cut short", cut("zstd -q -c", 93)},
      {"xz cut short", cut("xz -c", 95)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testkit::ScratchDir scratch;
    testkit::write_file(scratch / "in.zip", c.archive);
    const auto extracted = ostrak::extract_document_from_zip(scratch / "in.zip", scratch.path());
    ASSERT_FALSE(extracted.has_value());
    EXPECT_EQ(extracted.error().kind(), ostrak::ErrorKind::Io) << debug_string(extracted.error());
  }
}

}  // namespace
