#include "ostrak/streaming.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "crypto/streaming_body.hpp"
#include "encryptor.hpp"
#include "ostrak/base64.hpp"
#include "ostrak/file_source.hpp"
#include "ostrak/loader.hpp"
#include "ostrak/pending_file.hpp"
#include "streaming_header.hpp"

namespace testkit {
void PrintTo(Cipher cipher, std::ostream* out) {
  *out << cipher_name(cipher);
}
}  // namespace testkit

namespace ostrak {
namespace {

using testkit::Cipher;

constexpr std::size_t kMiB = kStreamingChunkSize;

Bytes test_key() {
  return Bytes(32, 0x42);
}

testkit::DocumentRecipe streaming_spec(Cipher cipher) {
  testkit::DocumentRecipe recipe;
  recipe.cipher = cipher;
  recipe.layout = testkit::Layout::Streaming;
  recipe.key = test_key();  // skips the slow key derivation
  return recipe;
}

Bytes plaintext_of(std::size_t size) {
  Bytes plaintext(size);
  testkit::pattern_fill(0, plaintext);
  return plaintext;
}

std::string text_of(ByteView bytes) {
  return {bytes.begin(), bytes.end()};
}

// Compares without printing megabytes when they differ.
void expect_same(const std::string& actual, const std::string& expected) {
  EXPECT_EQ(actual.size(), expected.size());
  EXPECT_TRUE(actual == expected) << "the output differs from the expected plaintext";
}

// ---- chunk_nonce ----

struct NonceCase {
  Bytes base;
  std::uint32_t index;
  Bytes expected;
};

TEST(ChunkNonce, ReplacesTheLastFourBytesWithTheBigEndianIndex) {
  const Bytes base12{0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB};
  const auto with_tail = [&](std::initializer_list<std::uint8_t> tail) {
    Bytes nonce = base12;
    std::ranges::copy(tail, nonce.begin() + 8);
    return nonce;
  };
  Bytes base16(16, 0x77);
  Bytes expected16 = base16;
  expected16[15] = 0x01;
  expected16[12] = expected16[13] = expected16[14] = 0x00;

  const std::vector<NonceCase> cases = {
      {base12, 0, with_tail({0, 0, 0, 0})},
      {base12, 1, with_tail({0, 0, 0, 1})},
      {base12, 256, with_tail({0, 0, 1, 0})},
      {base12, 65'536, with_tail({0, 1, 0, 0})},
      {base12, 0xA1B2C3D4, with_tail({0xA1, 0xB2, 0xC3, 0xD4})},
      {base16, 1, expected16},
      {{9, 9, 9, 9}, 0x01020304, {1, 2, 3, 4}},
      // Shorter than four bytes: overwritten from the first byte by the leading bytes.
      {{9, 9, 9}, 0x01020304, {1, 2, 3}},
      {{9}, 0x01020304, {1}},
      {{}, 7, {}},
  };
  for (const NonceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.base.size() << ", index " << c.index);
    EXPECT_EQ(chunk_nonce(c.base, c.index), c.expected);
  }
}

// ---- decrypt_chunk_aes_gcm, decrypt_chunk_chacha20_poly1305 ----

struct ChunkInput {
  Bytes chunk, key, nonce, tag;
};

struct ChunkCase {
  const char* name;
  std::string plaintext;
  std::function<void(ChunkInput&)> alter;
  std::optional<ErrorKind> error;  // none: the plaintext comes back
};

using ChunkDecryptor = std::expected<Bytes, OstrakError> (*)(ByteView, ByteView, ByteView,
                                                             ByteView);

TEST(ChunkDecryptors, CheckKeyThenNonceThenAuthenticateTheJoinedMessage) {
  const std::vector<std::pair<Cipher, ChunkDecryptor>> decryptors = {
      {Cipher::AesGcm, &decrypt_chunk_aes_gcm},
      {Cipher::ChaCha20Poly1305, &decrypt_chunk_chacha20_poly1305},
  };
  const std::vector<ChunkCase> cases = {
      {"authentic chunk", "attack at dawn", nullptr, std::nullopt},
      {"empty chunk with the tag of an empty message", "", nullptr, std::nullopt},
      // The tag is never measured on its own: only where the joined message splits matters.
      {"first tag byte moved onto the chunk", "attack at dawn",
       [](ChunkInput& in) {
         in.chunk.push_back(in.tag.front());
         in.tag.erase(in.tag.begin());
       },
       std::nullopt},
      {"last chunk byte moved into the tag", "attack at dawn",
       [](ChunkInput& in) {
         in.tag.insert(in.tag.begin(), in.chunk.back());
         in.chunk.pop_back();
       },
       std::nullopt},
      {"key of 31 bytes, checked before a short nonce", "attack at dawn",
       [](ChunkInput& in) {
         in.key.pop_back();
         in.nonce.resize(8);
       },
       ErrorKind::KeyDerivation},
      {"key of 33 bytes", "attack at dawn", [](ChunkInput& in) { in.key.push_back(0); },
       ErrorKind::KeyDerivation},
      {"nonce of 8 bytes", "attack at dawn", [](ChunkInput& in) { in.nonce.resize(8); },
       ErrorKind::InvalidNonce},
      {"nonce of 16 bytes", "attack at dawn", [](ChunkInput& in) { in.nonce.resize(16); },
       ErrorKind::InvalidNonce},
      {"tag of 15 bytes", "attack at dawn", [](ChunkInput& in) { in.tag.pop_back(); },
       ErrorKind::DecryptContent},
      {"tag of 17 bytes", "attack at dawn", [](ChunkInput& in) { in.tag.push_back(0); },
       ErrorKind::DecryptContent},
      {"chunk and tag together under 16 bytes", "", [](ChunkInput& in) { in.tag.pop_back(); },
       ErrorKind::DecryptContent},
      {"damaged chunk", "attack at dawn", [](ChunkInput& in) { in.chunk[3] ^= 0x01; },
       ErrorKind::DecryptContent},
      {"wrong key", "attack at dawn", [](ChunkInput& in) { in.key[0] ^= 0x01; },
       ErrorKind::DecryptContent},
  };
  for (const auto& [cipher, decrypt] : decryptors) {
    for (const ChunkCase& c : cases) {
      SCOPED_TRACE(testing::Message() << testkit::cipher_name(cipher) << ": " << c.name);
      const Bytes nonce(12, 0x3C);
      const auto sealed = testkit::seal(cipher, test_key(), nonce, as_bytes(c.plaintext));
      ChunkInput in{sealed.ciphertext, test_key(), nonce, sealed.tag};
      if (c.alter) c.alter(in);
      const auto result = decrypt(in.chunk, in.key, in.nonce, in.tag);
      if (c.error) {
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind(), *c.error) << debug_string(result.error());
      } else {
        ASSERT_TRUE(result.has_value()) << debug_string(result.error());
        EXPECT_EQ(text_of(*result), c.plaintext);
      }
    }
  }
}

// ---- decrypt_streaming_file ----

// What one call is given; each case alters it before the call.
struct StreamingRun {
  Cipher cipher;
  OstrakDoc document;
  Bytes key;
  std::string body;
  std::uint64_t header_end;

  std::vector<std::string>& tags() { return *document.chunk_tags; }
  // The tag that the producer writes for an empty chunk at `index`.
  std::string empty_chunk_tag(std::uint32_t index) const {
    const Bytes base = *base64_decode(document.key_nonce);
    return testkit::base64_encode(
        testkit::seal(cipher, test_key(), testkit::streaming_chunk_nonce(base, index), {}).tag);
  }
};

struct StreamingCase {
  const char* id;
  std::size_t plaintext_size;
  std::function<void(StreamingRun&)> alter;
  std::optional<ErrorKind> error;          // none: success
  std::optional<std::size_t> output_size;  // the plaintext prefix left; none: no output file
};

const StreamingCase kStreamingCases[] = {
    {"WholeDocumentLastChunkOneByte", 2 * kMiB + 1, nullptr, std::nullopt, 2 * kMiB + 1},
    {"ExactlyTwoFullChunks", 2 * kMiB, nullptr, std::nullopt, 2 * kMiB},
    {"EmptyTagListAndEmptyBody", 0, nullptr, std::nullopt, 0},
    {"BodyLongerThanTheTagsCover", 3 * kMiB,
     [](StreamingRun& run) {
       run.tags().pop_back();
       run.body += "trailing bytes";
     },
     std::nullopt, 2 * kMiB},
    // A producer that sealed an empty final chunk: its tag authenticates the end of the body.
    {"GenuineEmptyLastChunk", 2 * kMiB,
     [](StreamingRun& run) { run.tags().push_back(run.empty_chunk_tag(2)); }, std::nullopt,
     2 * kMiB},
    // A body that ends before its tags do is cut short, never complete.
    {"BodyCutAtChunkBoundary", 3 * kMiB, [](StreamingRun& run) { run.body.resize(2 * kMiB); },
     ErrorKind::DecryptContent, 2 * kMiB},
    {"BodyCutToNothing", 2 * kMiB, [](StreamingRun& run) { run.body.clear(); },
     ErrorKind::DecryptContent, 0},
    {"EmptyBodyWrongPassword", 2 * kMiB,
     [](StreamingRun& run) {
       run.body.clear();
       run.key[0] ^= 0x01;
     },
     ErrorKind::DecryptContent, 0},
    {"EmptyBodyUnknownCipher", kMiB,
     [](StreamingRun& run) {
       run.body.clear();
       run.document.cipher_algo = "AES-CBC";
     },
     ErrorKind::UnsupportedCipherAlgorithm, 0},
    {"BodyCutInsideAChunk", 3 * kMiB, [](StreamingRun& run) { run.body.resize(2 * kMiB + 100); },
     ErrorKind::DecryptContent, 2 * kMiB},
    {"FirstTwoChunksSwapped", 2 * kMiB + 5,
     [](StreamingRun& run) {
       run.body =
           run.body.substr(kMiB, kMiB) + run.body.substr(0, kMiB) + run.body.substr(2 * kMiB);
     },
     ErrorKind::DecryptContent, 0},
    {"BaseNonceOf8Bytes", kMiB,
     [](StreamingRun& run) { run.document.key_nonce = testkit::base64_encode(Bytes(8, 1)); },
     ErrorKind::InvalidNonce, 0},
    {"BaseNonceOf16Bytes", kMiB,
     [](StreamingRun& run) { run.document.key_nonce = testkit::base64_encode(Bytes(16, 1)); },
     ErrorKind::InvalidNonce, 0},
    {"WrongPassword", 2 * kMiB, [](StreamingRun& run) { run.key[0] ^= 0x01; },
     ErrorKind::DecryptContent, 0},
    {"KeyOf31Bytes", kMiB, [](StreamingRun& run) { run.key.pop_back(); }, ErrorKind::KeyDerivation,
     0},
    {"TagEntry3NotBase64", 4 * kMiB + 9, [](StreamingRun& run) { run.tags()[3] = "not base64!"; },
     ErrorKind::Base64Decoding, 3 * kMiB},
    {"TagEntryOf15Bytes", 2 * kMiB,
     [](StreamingRun& run) { run.tags()[1] = testkit::base64_encode(Bytes(15, 0)); },
     ErrorKind::DecryptContent, kMiB},
    {"TagEntryOf17Bytes", 2 * kMiB,
     [](StreamingRun& run) { run.tags()[0] = testkit::base64_encode(Bytes(17, 0)); },
     ErrorKind::DecryptContent, 0},
    {"TagDecodedBeforeCipherName", kMiB,
     [](StreamingRun& run) {
       run.document.cipher_algo = "AES-CBC";
       run.tags()[0] = "@@@@";
     },
     ErrorKind::Base64Decoding, 0},
    {"CipherNameInLowerCase", kMiB,
     [](StreamingRun& run) { run.document.cipher_algo = "aes-gcm_aad_256"; },
     ErrorKind::UnsupportedCipherAlgorithm, 0},
    {"ChunkTagsAbsent", kMiB, [](StreamingRun& run) { run.document.chunk_tags.reset(); },
     ErrorKind::InvalidEncryptedFileFormat, std::nullopt},
    {"KeyNonceNotBase64", kMiB, [](StreamingRun& run) { run.document.key_nonce = "AAA"; },
     ErrorKind::Base64Decoding, std::nullopt},
};

void PrintTo(const StreamingCase& c, std::ostream* out) {
  *out << c.id;
}

// The case's document, altered as it says and written to in.cry in `dir`.
StreamingRun prepare(Cipher cipher, const StreamingCase& c, const Bytes& plaintext,
                     const testkit::ScratchDir& dir) {
  const std::string file = testkit::make_document(streaming_spec(cipher), plaintext);
  const std::size_t header_end = file.size() - plaintext.size();
  const std::string header = file.substr(0, header_end);
  StreamingRun run{cipher, testkit::streaming_fields(header), test_key(), file.substr(header_end),
                   header_end};
  if (c.alter) c.alter(run);
  testkit::write_file(dir / "in.cry", header + run.body);
  return run;
}

class StreamingFile : public testing::TestWithParam<std::tuple<Cipher, StreamingCase>> {};

TEST_P(StreamingFile, DecryptsOrFailsLeavingOnlyAuthenticatedChunks) {
  const auto& [cipher, c] = GetParam();
  const Bytes plaintext = plaintext_of(c.plaintext_size);
  testkit::ScratchDir dir;
  const StreamingRun run = prepare(cipher, c, plaintext, dir);
  const auto result =
      decrypt_streaming_file(dir / "in.cry", run.document, run.key, dir / "out", run.header_end);

  if (c.error) {
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), *c.error) << debug_string(result.error());
  } else {
    ASSERT_TRUE(result.has_value()) << debug_string(result.error());
  }
  if (!c.output_size) {
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    return;
  }
  expect_same(testkit::read_file(dir / "out"), text_of(ByteView(plaintext).first(*c.output_size)));
}

// The other two forms run the same loop: into a pending file, and over memory. Each ends as
// the file form does, with the same plaintext written.
TEST_P(StreamingFile, EveryFormEndsAlike) {
  const auto& [cipher, c] = GetParam();
  testkit::ScratchDir dir;
  const StreamingRun run = prepare(cipher, c, plaintext_of(c.plaintext_size), dir);
  const auto by_file =
      decrypt_streaming_file(dir / "in.cry", run.document, run.key, dir / "out", run.header_end);
  const std::string expected = c.output_size ? testkit::read_file(dir / "out") : "";

  auto pending = PendingFile::create_in(dir.path());
  ASSERT_TRUE(pending.has_value());
  const auto by_pending =
      decrypt_streaming_file(dir / "in.cry", run.document, run.key, *pending, run.header_end);
  EXPECT_EQ(by_pending, by_file);
  ASSERT_TRUE(pending->publish(dir / "pending", Publish::KeepExisting, 0600).has_value());
  expect_same(testkit::read_file(dir / "pending"), expected);

  Bytes in_memory;
  const auto by_memory = crypto::decrypt_streaming_body(as_bytes(run.body), run.document, run.key,
                                                        in_memory, kStreamingChunkSize);
  EXPECT_EQ(by_memory, by_file);
  expect_same(text_of(in_memory), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamingFile,
                         testing::Combine(testing::Values(Cipher::AesGcm, Cipher::ChaCha20Poly1305),
                                          testing::ValuesIn(kStreamingCases)),
                         [](const auto& info) {
                           const Cipher cipher = std::get<0>(info.param);
                           return std::string(cipher == Cipher::AesGcm ? "AesGcm_" : "ChaCha20_") +
                                  std::get<1>(info.param).id;
                         });

struct IoCase {
  const char* name;
  std::function<std::filesystem::path(const testkit::ScratchDir&)> input;
  std::function<std::filesystem::path(const testkit::ScratchDir&)> output;
  std::uint64_t header_end;
  std::string text;
  bool output_created;
};

TEST(StreamingFileIo, FailuresCarryTheSystemMessage) {
  const auto document_path = [](const testkit::ScratchDir& dir) { return dir / "in.cry"; };
  const auto output_path = [](const testkit::ScratchDir& dir) { return dir / "out"; };
  const std::vector<IoCase> cases = {
      {"input missing", [](const auto& dir) { return dir / "missing.cry"; }, output_path, 0,
       "No such file or directory (os error 2)", false},
      {"header end beyond any file offset", document_path, output_path,
       std::numeric_limits<std::uint64_t>::max(), "Invalid argument (os error 22)", false},
      {"output folder missing", document_path,
       [](const auto& dir) { return dir / "absent" / "out"; }, 0,
       "No such file or directory (os error 2)", false},
      {"input is a folder, so the first read fails", [](const auto& dir) { return dir.path(); },
       output_path, 0, "Is a directory (os error 21)", true},
  };
  const Bytes plaintext = plaintext_of(100);
  const std::string file = testkit::make_document(streaming_spec(Cipher::AesGcm), plaintext);
  const OstrakDoc document =
      testkit::streaming_fields(std::string_view(file).substr(0, file.size() - 100));
  for (const IoCase& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::ScratchDir dir;
    testkit::write_file(dir / "in.cry", file);
    const auto result =
        decrypt_streaming_file(c.input(dir), document, test_key(), c.output(dir), c.header_end);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), from_io_error(c.text)) << debug_string(result.error());
    EXPECT_EQ(std::filesystem::exists(c.output(dir)), c.output_created);
    if (c.output_created) {
      EXPECT_EQ(std::filesystem::file_size(c.output(dir)), 0u);
    }
  }
}

// The writer thread's failed write ends the run whether it comes to light when the next chunk
// is handed over or only at the end; no writer thread is left behind.
TEST(StreamingFileIo, AFullDeviceFailsWithTheSystemMessage) {
  for (const std::size_t size : {std::size_t{100}, kMiB + 5}) {
    SCOPED_TRACE(testing::Message() << size << " bytes");
    const std::string file =
        testkit::make_document(streaming_spec(Cipher::AesGcm), plaintext_of(size));
    testkit::ScratchDir dir;
    testkit::write_file(dir / "in.cry", file);
    const auto header = testkit::read_streaming_header(dir / "in.cry", size);
    const auto result = decrypt_streaming_file(dir / "in.cry", header.document, test_key(),
                                               "/dev/full", header.header_end);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), from_io_error("No space left on device (os error 28)"))
        << debug_string(result.error());
    EXPECT_EQ(testkit::threads_named(crypto::kOutputWriterThreadName), 0u);
  }
}

TEST(StreamingFileIo, TruncatesAnExistingOutput) {
  const Bytes plaintext = plaintext_of(1);
  const std::string file = testkit::make_document(streaming_spec(Cipher::AesGcm), plaintext);
  testkit::ScratchDir dir;
  testkit::write_file(dir / "in.cry", file);
  testkit::write_file(dir / "out", std::string(3 * kMiB, 'x'));
  const auto header = testkit::read_streaming_header(dir / "in.cry", plaintext.size());
  ASSERT_TRUE(decrypt_streaming_file(dir / "in.cry", header.document, test_key(), dir / "out",
                                     header.header_end)
                  .has_value());
  EXPECT_EQ(testkit::read_file(dir / "out"), text_of(plaintext));
}

// The road of the desktop caller: load the document, scan for its header end, stream.
TEST(StreamingFile, DecryptsALoadedDocumentFromTheScannedHeaderEnd) {
  const Bytes plaintext = plaintext_of(2 * kMiB + 3);
  testkit::ScratchDir dir;
  testkit::write_file(dir / "in.cry",
                      testkit::make_document(streaming_spec(Cipher::ChaCha20Poly1305), plaintext));
  const auto document = load_document(dir / "in.cry");
  ASSERT_TRUE(document.has_value()) << debug_string(document.error());
  auto source = FileSource::open(dir / "in.cry");
  ASSERT_TRUE(source.has_value());
  const auto header_end = find_json_end(*source);
  ASSERT_TRUE(header_end.has_value() && header_end->has_value());
  ASSERT_TRUE(
      decrypt_streaming_file(dir / "in.cry", *document, test_key(), dir / "out", **header_end)
          .has_value());
  expect_same(testkit::read_file(dir / "out"), text_of(plaintext));
}

// ---- constant memory, in a process of its own ----

struct DriverRun {
  int status;
  long peak_kib;  // as the driver measured its own address space
};

DriverRun run_driver(const std::vector<std::string>& arguments) {
  std::string command = "'" STREAMING_DRIVER "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, 0};
  long peak_kib = 0;
  if (std::fscanf(pipe, "%ld", &peak_kib) != 1) peak_kib = 0;
  return {pclose(pipe), peak_kib};
}

// Streams the file against the pattern so that a 1 GiB output is never held whole.
bool holds_the_pattern(const std::filesystem::path& path, std::uint64_t size) {
  if (std::filesystem::file_size(path) != size) return false;
  std::ifstream in(path, std::ios::binary);
  Bytes actual(kMiB), expected(kMiB);
  for (std::uint64_t offset = 0; offset < size; offset += kMiB) {
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kMiB, size - offset));
    in.read(reinterpret_cast<char*>(actual.data()), static_cast<std::streamsize>(length));
    testkit::pattern_fill(offset, std::span(expected.data(), length));
    if (!in || !std::equal(actual.begin(), actual.begin() + length, expected.begin())) {
      return false;
    }
  }
  return true;
}

constexpr long kCeilingKib = 16 * 1024;

// Decrypts a streaming document of `size` bytes in the driver, checks its output and ceiling,
// and sets `peak_kib` to the driver's peak.
void check_peak(std::uint64_t size, long& peak_kib) {
  SCOPED_TRACE(testing::Message() << size << " bytes");
  testkit::ScratchDir dir;
  testkit::write_streaming_document(dir / "big.cry", streaming_spec(Cipher::AesGcm), size,
                                    testkit::pattern_fill);
  const DriverRun run = run_driver({(dir / "big.cry").string(), (dir / "out").string(),
                                    std::to_string(size), testkit::base64_encode(test_key())});
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_TRUE(holds_the_pattern(dir / "out", size));
  EXPECT_LT(run.peak_kib, kCeilingKib);
  testing::Test::RecordProperty("peak_kib_" + std::to_string(size >> 20) + "_mib",
                                std::to_string(run.peak_kib));
  peak_kib = run.peak_kib;
}

constexpr std::uint64_t kSmallDocument = std::uint64_t{64} << 20;

// One row per document size, so that the sizes run side by side. Each stays under the
// ceiling; the large one also against the small one: sixteen times the document adds no more
// than a little bookkeeping.
class PeakDoesNotGrowWithTheDocument : public testing::TestWithParam<std::uint64_t> {};

TEST_P(PeakDoesNotGrowWithTheDocument, StaysUnderTheCeiling) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own memory hides the decryptor's";
#endif
  const std::uint64_t size = GetParam();
  long peak = 0;
  ASSERT_NO_FATAL_FAILURE(check_peak(size, peak));
  if (size == kSmallDocument) return;
  long small_peak = 0;
  ASSERT_NO_FATAL_FAILURE(check_peak(kSmallDocument, small_peak));
  EXPECT_LE(peak, small_peak + 512) << small_peak << " KiB against " << peak << " KiB";
}

INSTANTIATE_TEST_SUITE_P(StreamingMemory, PeakDoesNotGrowWithTheDocument,
                         testing::Values(kSmallDocument, std::uint64_t{1} << 30),
                         [](const auto& info) { return std::to_string(info.param >> 20) + "MiB"; });

}  // namespace
}  // namespace ostrak
