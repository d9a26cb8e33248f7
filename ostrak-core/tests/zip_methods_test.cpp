// Every compression method, with a payload whose repeats lie beyond Deflate's 32 KiB window,
// decoded through the extraction and compared byte for byte.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>

#include "ostrak/zip.hpp"
#include "zip/codec.hpp"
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

// One method of DecodeEveryMethod: the archive holding the payload compressed with it.
struct MethodCase {
  const char* name;
  std::uint16_t method;
  std::string (*make)();
};

const MethodCase kMethodCases[] = {
    {"Stored", 0, [] { return python_archive("ZIP_STORED"); }},
    {"Deflate", 8, [] { return python_archive("ZIP_DEFLATED"); }},
    {"Deflate64", 9, [] { return seven_zip_archive("Deflate64 -mx=9"); }},
    {"Bzip2", 12, [] { return python_archive("ZIP_BZIP2"); }},
    {"LzmaWithEndMarker", 14, [] { return python_archive("ZIP_LZMA"); }},
    {"LzmaWithoutEndMarker", 14, [] { return seven_zip_archive("LZMA:eos=off"); }},
    {"Zstandard", 93, [] { return tool_archive("zstd -q -c -19", 93); }},
    {"Xz", 95, [] { return tool_archive("xz -c -9", 95); }},
    {"Zip64Records", 93, [] { return tool_archive("zstd -q -c", 93, true); }},
    {"ZstandardInTwoFramesWithASkippableOneBetween", 93,
     [] { return joined_archive("zstd -q -c", 93, skippable_frame("index")); }},
    {"ZstandardAfterASkippableFrame", 93,
     [] {
       return archive_of(skippable_frame("") + ziptest::compress_with("zstd -q -c", payload()), 93);
     }},
    {"XzInTwoStreamsWithPaddingBetween", 95,
     [] { return joined_archive("xz -c", 95, std::string(4, '\0')); }},
};

void PrintTo(const MethodCase& c, std::ostream* out) {
  *out << c.name;
}

class DecodeEveryMethod : public testing::TestWithParam<MethodCase> {};

TEST_P(DecodeEveryMethod, ExtractsThePayload) {
  const MethodCase& c = GetParam();
  testkit::ScratchDir scratch;
  const std::string archive = c.make();
  ASSERT_EQ(first_method(archive), c.method);
  testkit::write_file(scratch / "in.zip", archive);
  const auto extracted = ostrak::extract_document_from_zip(scratch / "in.zip", scratch.path());
  ASSERT_TRUE(extracted.has_value()) << debug_string(extracted.error());
  EXPECT_TRUE(testkit::read_file(*extracted) == payload());
}

INSTANTIATE_TEST_SUITE_P(ZipMethods, DecodeEveryMethod, testing::ValuesIn(kMethodCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A Python-made LZMA entry whose properties ask for `dictionary_size`, declaring
// `declared_size` and, as Python marks it, ending with an end marker.
std::string lzma_archive_asking_for(std::uint32_t dictionary_size, std::uint64_t declared_size) {
  static const std::string python = python_archive("ZIP_LZMA");
  const std::size_t data_offset = 30 + 7;  // local header and the name doc.cry
  const std::size_t compressed_size =
      static_cast<std::uint8_t>(python[18]) | static_cast<std::uint8_t>(python[19]) << 8 |
      static_cast<std::uint8_t>(python[20]) << 16 | static_cast<std::size_t>(python[21]) << 24;
  // A 2-byte version, a 2-byte properties size, the properties byte, then the dictionary size.
  std::string data = python.substr(data_offset, compressed_size);
  for (int i = 0; i < 4; ++i) data[5 + i] = static_cast<char>(dictionary_size >> (8 * i));
  const RawEntry entry{.name = "doc.cry",
                       .data = std::move(data),
                       .method = 14,
                       .crc32 = ziptest::crc_of(payload()),
                       .uncompressed_size = declared_size,
                       .flags = 1u << 1};
  return ziptest::build_zip({entry});
}

// XZ data whose one block header asks for the LZMA2 dictionary of `code`: 30 is 128 MiB, 31 is
// 192 MiB, 40 is 4 GiB.
std::string xz_archive_asking_for(std::uint8_t code) {
  static const std::string xz = ziptest::compress_with("xz -c", payload());
  constexpr std::size_t kBlockHeader = 12;  // after the stream header
  const std::size_t header_size = (static_cast<std::uint8_t>(xz[kBlockHeader]) + 1) * 4;
  std::string patched = xz;
  // No sizes in the header, one filter: LZMA2 (0x21) with its one property byte.
  EXPECT_EQ(patched.substr(kBlockHeader + 1, 3), std::string("\x00\x21\x01", 3));
  patched[kBlockHeader + 4] = static_cast<char>(code);
  const std::uint32_t crc =
      ziptest::crc_of(std::string_view(patched).substr(kBlockHeader, header_size - 4));
  for (int i = 0; i < 4; ++i) {
    patched[kBlockHeader + header_size - 4 + i] = static_cast<char>(crc >> (8 * i));
  }
  return archive_of(std::move(patched), 95);
}

// The window a header asks for is trimmed to the entry's declared size, and an entry that
// would still need more than 128 MiB is refused before anything is allocated for it.
TEST(ZipMethods, BoundTheWindowAHeaderAsksFor) {
  constexpr std::uint64_t kMiB = 1 << 20;
  struct Case {
    std::string label;
    std::string archive;
    std::string refusal;  // empty: extracted whole
  };
  const Case cases[] = {
      {"lzma asking 4 GiB for a small entry", lzma_archive_asking_for(0xFFFFFFFF, payload().size()),
       ""},
      {"lzma asking 128 MiB of a larger entry", lzma_archive_asking_for(128 * kMiB, 200 * kMiB),
       ""},
      {"lzma asking more than 128 MiB of a larger entry",
       lzma_archive_asking_for(128 * kMiB + 1, 200 * kMiB), "corrupt LZMA data"},
      {"lzma asking 4 GiB of a larger entry", lzma_archive_asking_for(0xFFFFFFFF, 200 * kMiB),
       "corrupt LZMA data"},
      {"xz asking 128 MiB", xz_archive_asking_for(30), ""},
      {"xz asking 192 MiB", xz_archive_asking_for(31), "corrupt XZ data"},
      {"xz asking 4 GiB", xz_archive_asking_for(40), "corrupt XZ data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testkit::ScratchDir scratch;
    testkit::write_file(scratch / "in.zip", c.archive);
    const auto extracted = ostrak::extract_document_from_zip(scratch / "in.zip", scratch.path());
    if (c.refusal.empty()) {
      ASSERT_TRUE(extracted.has_value()) << debug_string(extracted.error());
      EXPECT_TRUE(testkit::read_file(*extracted) == payload());
    } else {
      ASSERT_FALSE(extracted.has_value());
      EXPECT_EQ(extracted.error(), ostrak::OstrakError(ostrak::ErrorKind::Io, c.refusal));
    }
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

// Zeroed memory that costs nothing until it is touched.
class UntouchedMemory {
 public:
  explicit UntouchedMemory(std::size_t size)
      : size_(size),
        bytes_(static_cast<std::uint8_t*>(::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1,
                                                 0))) {
    if (bytes_ == MAP_FAILED) throw std::runtime_error("mmap failed");
  }
  ~UntouchedMemory() { ::munmap(bytes_, size_); }
  UntouchedMemory(const UntouchedMemory&) = delete;
  UntouchedMemory& operator=(const UntouchedMemory&) = delete;

  std::span<std::uint8_t> span() const { return {bytes_, size_}; }

 private:
  std::size_t size_;
  std::uint8_t* bytes_;
};

// Hands a decoder all of a buffer at once and counts what it takes.
class WholeBufferInput final : public ostrak::zip::ByteInput {
 public:
  explicit WholeBufferInput(ostrak::ByteView bytes) : bytes_(bytes) {}
  std::expected<ostrak::ByteView, ostrak::OstrakError> peek() override {
    return bytes_.subspan(consumed);
  }
  void consume(std::size_t count) override { consumed += count; }

  std::size_t consumed = 0;

 private:
  ostrak::ByteView bytes_;
};

// zlib and libbz2 count buffer lengths in 32 bits: a longer buffer is offered in part, and
// what was taken and given is counted from the part offered.
TEST(ZipMethods, AdaptersTakeBuffersLongerThan32BitsInPart) {
  constexpr std::size_t kBeyond32Bits = (std::size_t{1} << 32) + 4096;
  const std::string text = "a few words, compressed and then decoded from a very long buffer";
  struct Case {
    std::string label;
    ostrak::zip::DecoderFactory make;
    std::string compressed;
  };
  const Case cases[] = {
      {"deflate", ostrak::zip::make_deflate_decoder, ziptest::deflate(text)},
      {"bzip2", ostrak::zip::make_bzip2_decoder, ziptest::compress_with("bzip2 -c", text)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const UntouchedMemory in(kBeyond32Bits);
    const UntouchedMemory out(kBeyond32Bits);
    std::memcpy(in.span().data(), c.compressed.data(), c.compressed.size());
    WholeBufferInput input(in.span());
    const auto decoder = c.make(input, {});
    const auto produced = decoder->read(out.span());
    ASSERT_TRUE(produced.has_value()) << debug_string(produced.error());
    ASSERT_EQ(*produced, text.size());
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(out.span().data()), *produced), text);
    EXPECT_EQ(input.consumed, c.compressed.size());
  }
}

}  // namespace
