#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "encryptor.hpp"
#include "models/load_limits.hpp"
#include "models/source_reading.hpp"
#include "ostrak/document_reader.hpp"
#include "ostrak/file_source.hpp"
#include "ostrak/loader.hpp"

namespace ostrak {
namespace {

using namespace std::string_literals;

// A byte source in memory that hands out at most `max_read` bytes per read and can be told
// to fail its reads from some offset on, or its seeks.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string data, std::size_t max_read = SIZE_MAX)
      : data_(std::move(data)), max_read_(max_read) {}

  std::optional<std::size_t> fail_reads_from;
  bool fail_seeks = false;
  std::size_t largest_request = 0;
  std::size_t bytes_handed_out = 0;

  std::expected<void, std::error_code> seek(std::uint64_t offset) override {
    if (fail_seeks) return std::unexpected(std::make_error_code(std::errc::invalid_seek));
    position_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, data_.size()));
    return {};
  }

  std::expected<std::size_t, std::error_code> read(std::span<std::uint8_t> out) override {
    largest_request = std::max(largest_request, out.size());
    if (fail_reads_from && position_ >= *fail_reads_from) {
      return std::unexpected(std::make_error_code(std::errc::io_error));
    }
    const std::size_t count = std::min({out.size(), max_read_, data_.size() - position_});
    std::copy_n(data_.data() + position_, count, out.data());
    position_ += count;
    bytes_handed_out += count;
    return count;
  }

 private:
  std::string data_;
  std::size_t max_read_;
  std::size_t position_ = 0;
};

std::string spaces(std::size_t count) {
  return std::string(count, ' ');
}

TEST(HeaderScan, FindsTheBraceThatClosesTheTopLevelObject) {
  struct Case {
    std::string header;  // up to and including the closing brace; empty when none is found
    std::string rest;
  };
  const Case cases[] = {
      {"{}", ""},
      {"{}", "{\"anything\xFF\x00 at all"s},
      {"\n  {\"a\":{\"b\":{}}}", "}}"},
      {R"({"fileName":"}{"})", "}"},          // braces in strings do not count
      {R"({"a":"\"}"})", "}"},                // an escaped quote does not end a string
      {R"({"a":"\\"})", "\"}"},               // an escaped backslash does not escape the quote
      {R"(\{{})", "}"},                       // a backslash outside strings hides a byte too
      {"}{}{{}", "}"},                        // depth -1 first; 0 reached from 1 only later
      {R"([{"a":1})", ",{}]"},                // an array is cut after its first object
      {"\xEF\xBB\xBF{}", ""},                 // the reader, not the scan, refuses the mark
      {"{" + spaces(204'798) + "}", "\xFF"},  // the 204,800th byte
      {"", "[1,2,3]"},
      {"", ""},
      {"", "{\"a\":\"}"},
      {"", "{" + spaces(204'799) + "}"},  // the 204,801st byte
  };
  for (const auto& [header, rest] : cases) {
    const std::optional<std::uint64_t> expected =
        header.empty() ? std::nullopt : std::optional<std::uint64_t>(header.size());
    // Short reads must not change the result: the state carries across reads.
    for (const std::size_t max_read : {std::size_t{1}, std::size_t{7}, SIZE_MAX}) {
      MemorySource source(header + rest, max_read);
      ASSERT_TRUE(source.seek(header.size() / 2));  // any position before the scan
      const auto end = find_json_end(source);
      ASSERT_TRUE(end) << header;
      EXPECT_EQ(*end, expected) << header.substr(0, 40) << " read size " << max_read;
      EXPECT_LE(source.largest_request, kHeaderScanReadSize);
      EXPECT_LE(source.bytes_handed_out, kHeaderScanWindow);
    }
  }
}

TEST(HeaderScan, ReportsFailedReadsAndSeeksAsIo) {
  MemorySource reads("{" + spaces(20'000) + "}");
  reads.fail_reads_from = 10'000;
  const auto read_failure = find_json_end(reads);
  ASSERT_FALSE(read_failure);
  EXPECT_EQ(read_failure.error(), from_io_error(std::make_error_code(std::errc::io_error)));

  MemorySource seeks("{}");
  seeks.fail_seeks = true;
  const auto seek_failure = find_json_end(seeks);
  ASSERT_FALSE(seek_failure);
  EXPECT_EQ(seek_failure.error().kind(), ErrorKind::Io);
}

TEST(SourceReading, ExactReadOfASourceThatEndsEarly) {
  MemorySource source("abc", 1);
  Bytes buffer(4);
  const auto filled = read_exact(source, buffer);
  ASSERT_FALSE(filled);
  EXPECT_EQ(message(filled.error()), "I/O error: failed to fill whole buffer");
}

TEST(SourceReading, ReadToEndStopsAtTheLimitWhenTheSourceGrew) {
  MemorySource grown(std::string(100, 'a'), 7);
  const auto refused = read_to_end(grown, 10, 50);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), ErrorKind::InvalidEncryptedFileFormat);

  MemorySource exact(std::string(50, 'a'), 7);
  const auto whole = read_to_end(exact, 10, 50);
  ASSERT_TRUE(whole);
  EXPECT_EQ(*whole, std::string(50, 'a'));
}

class LoadDocument : public ::testing::Test {
 protected:
  std::filesystem::path write(std::string_view contents) {
    const auto path = dir_ / ("doc" + std::to_string(++count_) + ".cry");
    testkit::write_file(path, contents);
    return path;
  }

  testkit::ScratchDir dir_;
  int count_ = 0;
};

std::size_t open_descriptors() {
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

// A document whose JSON is `length` bytes long: an undefined key holding a long string.
std::string padded_document(std::size_t length, std::string_view version = "1") {
  const std::string head = "{\"version\":\"" + std::string(version) + "\",\"x\":\"";
  return head + std::string(length - head.size() - 2, 'A') + "\"}";
}

TEST_F(LoadDocument, OutcomesOfEveryPath) {
  struct Case {
    std::string name;
    std::string contents;
    std::optional<ErrorKind> error;  // none: loads, with `version` "1"
    std::string io_text = {};
  };
  const std::string not_utf8 = "stream did not contain valid UTF-8";
  const std::string beyond_window = padded_document(300'000);
  const Case cases[] = {
      {"empty file", "", ErrorKind::JSONDecoding},
      {"prefix then anything", "{\"version\":\"1\"}\xFF\x00{{"s, std::nullopt},
      {"leading whitespace", "\r\n \t{\"version\":\"1\"}", std::nullopt},
      {"byte-order mark", "\xEF\xBB\xBF{\"version\":\"1\"}", ErrorKind::JSONDecoding},
      {"top-level array cut at its object", "[{\"version\":\"1\"}]", ErrorKind::JSONDecoding},
      {"array form read whole", R"(["1","","",null,null,"","","","",null,null,null,null])",
       std::nullopt},
      {"prefix: bad UTF-8 kept", "{\"version\":\"1\",\"fileName\":\"\xFF\"}",
       ErrorKind::JSONDecoding},
      {"prefix: bad UTF-8 skipped", "{\"version\":\"1\",\"x\":\"\xFF\"}", std::nullopt},
      {"closing brace is byte 204,800", padded_document(204'800) + "\xFF", std::nullopt},
      {"closing brace is byte 204,801", padded_document(204'801) + "\xFF", ErrorKind::Io, not_utf8},
      {"whole: line break after", beyond_window + "\n", std::nullopt},
      {"whole: text after", beyond_window + "x", ErrorKind::JSONDecoding},
      {"whole: bad UTF-8 anywhere", "\xFF" + beyond_window, ErrorKind::Io, not_utf8},
      {"whole: exactly the limit", beyond_window + spaces(kWholeFileLimit - beyond_window.size()),
       std::nullopt},
      {"whole: one byte over the limit",
       beyond_window + spaces(kWholeFileLimit + 1 - beyond_window.size()),
       ErrorKind::InvalidEncryptedFileFormat},
      {"long header, empty body", padded_document(300'000), std::nullopt},
      {"long header, binary body", padded_document(300'000) + "\x00\xFF\x10"s, ErrorKind::Io,
       not_utf8},
      {"long header, large body", padded_document(300'000) + std::string(4'500'000, '\0'),
       ErrorKind::InvalidEncryptedFileFormat},
  };
  const std::size_t descriptors_before = open_descriptors();
  for (const auto& [name, contents, error, io_text] : cases) {
    const auto doc = load_document(write(contents));
    if (!error) {
      ASSERT_TRUE(doc) << name << ": " << debug_string(doc.error());
      EXPECT_EQ(doc->version, "1") << name;
      continue;
    }
    ASSERT_FALSE(doc) << name;
    EXPECT_EQ(doc.error().kind(), *error) << name << ": " << debug_string(doc.error());
    if (!io_text.empty()) {
      EXPECT_EQ(doc.error().text(), io_text) << name;
    }
  }
  EXPECT_EQ(open_descriptors(), descriptors_before);
}

TEST_F(LoadDocument, ReadsTheHeaderOfALargeStreamingDocument) {
  testkit::DocumentRecipe recipe;
  recipe.layout = testkit::Layout::Streaming;
  recipe.key = Bytes(32, 7);
  const auto path = dir_ / "large.cry";
  testkit::write_streaming_document(path, recipe, 6 * testkit::kStreamingChunkSize + 5,
                                    testkit::pattern_fill);
  ASSERT_GT(std::filesystem::file_size(path), kWholeFileLimit);
  const auto doc = load_document(path);
  ASSERT_TRUE(doc) << debug_string(doc.error());
  EXPECT_EQ(doc->streaming_mode, true);
  EXPECT_EQ(doc->file_name, "report.pdf");
  ASSERT_TRUE(doc->chunk_tags);
  EXPECT_EQ(doc->chunk_tags->size(), 7u);

  auto file = FileSource::open(path);
  ASSERT_TRUE(file);
  const auto end = find_json_end(*file);
  ASSERT_TRUE(end && *end);
  const std::string header = testkit::read_file(path).substr(0, **end);
  EXPECT_EQ(header.back(), '}');
  EXPECT_TRUE(read_document_from_text(header));
}

TEST_F(LoadDocument, OperatingSystemFailuresBecomeIo) {
  const auto missing = load_document(dir_ / "missing.cry");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind(), ErrorKind::Io);
  EXPECT_TRUE(missing.error().text().ends_with(" (os error 2)")) << missing.error().text();

  // A folder opens but cannot be read: the scan's read fails, and nothing is tried after.
  const auto folder = load_document(dir_.path());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().kind(), ErrorKind::Io);
  EXPECT_TRUE(folder.error().text().ends_with(" (os error 21)")) << folder.error().text();
}

}  // namespace
}  // namespace ostrak
