#include "ostrak/streaming.hpp"

#include <algorithm>
#include <optional>

#include "crypto/aead.hpp"
#include "crypto/chunk_message.hpp"
#include "crypto/streaming_body.hpp"
#include "failure.hpp"
#include "io/piece_writer.hpp"
#include "ostrak/base64.hpp"
#include "ostrak/detail/file_descriptor.hpp"
#include "ostrak/detail/posix.hpp"
#include "ostrak/file_source.hpp"

namespace ostrak {
namespace {

constexpr mode_t kNewFilePermissions = 0666;

// Reads until `out` is full or the source ends; the number of bytes that arrived.
std::expected<std::size_t, OstrakError> read_chunk(ByteSource& source,
                                                   std::span<std::uint8_t> out) {
  std::size_t arrived = 0;
  while (arrived < out.size()) {
    const auto count = source.read(out.subspan(arrived));
    if (!count) return fail_io(count.error());
    if (*count == 0) break;
    arrived += *count;
  }
  return arrived;
}

// A body held in memory.
class MemoryBody final : public ByteSource {
 public:
  explicit MemoryBody(ByteView bytes) noexcept : bytes_(bytes) {}
  std::expected<void, std::error_code> seek(std::uint64_t offset) override {
    position_ = std::min<std::uint64_t>(offset, bytes_.size());
    return {};
  }
  std::expected<std::size_t, std::error_code> read(std::span<std::uint8_t> out) override {
    const ByteView rest = bytes_.subspan(position_);
    const std::size_t count = std::min(out.size(), rest.size());
    std::ranges::copy(rest.first(count), out.begin());
    position_ += count;
    return count;
  }

 private:
  ByteView bytes_;
  std::size_t position_ = 0;
};

class AppendToBytes final : public crypto::PlaintextSink {
 public:
  explicit AppendToBytes(Bytes& bytes) noexcept : bytes_(bytes) {}
  std::expected<void, std::error_code> append(ByteView plaintext) override {
    bytes_.insert(bytes_.end(), plaintext.begin(), plaintext.end());
    return {};
  }
  std::expected<void, std::error_code> finish() override { return {}; }

 private:
  Bytes& bytes_;
};

// Whether the output will be flushed to disk once it is whole.
enum class Flushed { Later, Never };

// Plaintext written to a file by a thread of its own while the next chunk is decrypted, one
// chunk per write. An output that will be flushed starts reaching the disk as it grows, so
// that the flush finds little left.
class WriteBehind final : public crypto::PlaintextSink {
 public:
  WriteBehind(int output, Flushed flushed) noexcept
      : writer_(output,
                {.thread = io::PieceWriter::Thread::Own,
                 .thread_name = crypto::kOutputWriterThreadName,
                 .start_write_back =
                     flushed == Flushed::Later ? &detail::posix::start_write_back : nullptr}) {}
  std::expected<void, std::error_code> start() { return writer_.start(); }
  std::expected<void, std::error_code> append(ByteView plaintext) override {
    return writer_.submit(plaintext);
  }
  std::expected<void, std::error_code> finish() override { return writer_.finish(); }

 private:
  io::PieceWriter writer_;
};

// The input, positioned at the start of the body.
std::expected<FileSource, OstrakError> open_body(const std::filesystem::path& input,
                                                 std::uint64_t header_end) {
  auto source = FileSource::open(input);
  if (!source) return fail_io(source.error());
  if (auto positioned = source->seek(header_end); !positioned) {
    return fail_io(positioned.error());
  }
  return std::move(*source);
}

// The loop into `output`. The plaintext of the chunks before a failure is written out too.
std::expected<void, OstrakError> decrypt_into_descriptor(FileSource& body, int output,
                                                         Flushed flushed, const OstrakDoc& document,
                                                         ByteView key, ByteView base_nonce) {
  WriteBehind sink(output, flushed);
  if (auto started = sink.start(); !started) return fail_io(started.error());
  return crypto::decrypt_chunks(body, sink, document, key, base_nonce);
}

// Reads each chunk straight into the front of a message and appends its tag behind it. Two
// messages take turns, so that the sink may still write one chunk while the next is decrypted.
std::expected<void, OstrakError> decrypt_chunks_through(
    std::span<Bytes, 2> messages, ByteSource& body, crypto::PlaintextSink& sink,
    const OstrakDoc& document, ByteView key, ByteView base_nonce, std::size_t chunk_size) {
  const std::optional<Cipher> cipher = cipher_from_name(document.cipher_algo);
  std::optional<crypto::AeadOpener> opener;
  if (cipher) opener.emplace(*cipher);

  const std::vector<std::string>& tags = *document.chunk_tags;
  for (std::uint64_t index = 0; index < tags.size(); ++index) {
    Bytes& message = messages[index % 2];
    const auto arrived = read_chunk(body, std::span(message).first(chunk_size));
    if (!arrived) return std::unexpected(arrived.error());
    const Bytes nonce = chunk_nonce(base_nonce, static_cast<std::uint32_t>(index));
    const auto tag = base64_decode(tags[index]);
    if (!tag) return fail(ErrorKind::Base64Decoding);
    if (!opener) return fail(ErrorKind::UnsupportedCipherAlgorithm);

    const std::size_t length = *arrived + tag->size();
    if (message.size() < length) message.resize(length);
    std::ranges::copy(*tag, message.begin() + static_cast<std::ptrdiff_t>(*arrived));
    const auto plaintext =
        crypto::open_chunk_message(*opener, key, nonce, std::span(message).first(length));
    if (!plaintext) return std::unexpected(plaintext.error());
    if (auto appended = sink.append(*plaintext); !appended) return fail_io(appended.error());
  }
  return {};
}

}  // namespace

namespace crypto {

std::expected<Bytes, OstrakError> streaming_base_nonce(const OstrakDoc& document) {
  if (!document.chunk_tags) return fail(ErrorKind::InvalidEncryptedFileFormat);
  auto base_nonce = base64_decode(document.key_nonce);
  if (!base_nonce) return fail(ErrorKind::Base64Decoding);
  return std::move(*base_nonce);
}

// Every one of the n tag entries is used, also once the body has ended: a missing chunk is
// then an empty one and must authenticate as such, so a cut body is never taken as whole.
std::expected<void, OstrakError> decrypt_chunks(ByteSource& body, PlaintextSink& sink,
                                                const OstrakDoc& document, ByteView key,
                                                ByteView base_nonce, std::size_t chunk_size) {
  // The messages outlive everything the sink was handed.
  Bytes messages[2] = {Bytes(chunk_size + crypto::kAeadTagSize),
                       Bytes(chunk_size + crypto::kAeadTagSize)};
  const auto decrypted =
      decrypt_chunks_through(messages, body, sink, document, key, base_nonce, chunk_size);
  const auto finished = sink.finish();
  if (!decrypted) return decrypted;
  if (!finished) return fail_io(finished.error());
  return {};
}

std::expected<void, OstrakError> decrypt_streaming_body(ByteView body, const OstrakDoc& document,
                                                        ByteView key, Bytes& plaintext,
                                                        std::size_t chunk_size) {
  const auto base_nonce = streaming_base_nonce(document);
  if (!base_nonce) return std::unexpected(base_nonce.error());
  MemoryBody source(body);
  AppendToBytes sink(plaintext);
  return decrypt_chunks(source, sink, document, key, *base_nonce, chunk_size);
}

}  // namespace crypto

std::expected<Bytes, OstrakError> decrypt_chunk(Cipher cipher, ByteView chunk, ByteView key,
                                                ByteView nonce, ByteView tag) {
  Bytes message(chunk.begin(), chunk.end());
  message.insert(message.end(), tag.begin(), tag.end());
  crypto::AeadOpener opener(cipher);
  const auto plaintext = crypto::open_chunk_message(opener, key, nonce, message);
  if (!plaintext) return std::unexpected(plaintext.error());
  message.resize(plaintext->size());
  return message;
}

Bytes chunk_nonce(ByteView base_nonce, std::uint32_t index) {
  Bytes nonce(base_nonce.begin(), base_nonce.end());
  const std::size_t start = nonce.size() >= 4 ? nonce.size() - 4 : 0;
  for (std::size_t b = 0; b < 4 && start + b < nonce.size(); ++b) {
    nonce[start + b] = static_cast<std::uint8_t>(index >> (24 - 8 * b));
  }
  return nonce;
}

std::expected<Bytes, OstrakError> decrypt_chunk_aes_gcm(ByteView chunk, ByteView key,
                                                        ByteView nonce, ByteView tag) {
  return decrypt_chunk(Cipher::AesGcm, chunk, key, nonce, tag);
}

std::expected<Bytes, OstrakError> decrypt_chunk_chacha20_poly1305(ByteView chunk, ByteView key,
                                                                  ByteView nonce, ByteView tag) {
  return decrypt_chunk(Cipher::ChaCha20Poly1305, chunk, key, nonce, tag);
}

std::expected<void, OstrakError> decrypt_streaming_file(const std::filesystem::path& input,
                                                        const OstrakDoc& document, ByteView key,
                                                        const std::filesystem::path& output,
                                                        std::uint64_t header_end) {
  const auto base_nonce = crypto::streaming_base_nonce(document);
  if (!base_nonce) return std::unexpected(base_nonce.error());
  auto body = open_body(input, header_end);
  if (!body) return std::unexpected(body.error());
  auto target = detail::FileDescriptor::create_for_writing(output, kNewFilePermissions);
  if (!target) return fail_io(target.error());

  // The plaintext of the chunks before a failure stays in the output.
  if (auto decrypted = decrypt_into_descriptor(*body, target->native(), Flushed::Never, document,
                                               key, *base_nonce);
      !decrypted) {
    return decrypted;
  }
  if (auto closed = target->close(); !closed) return fail_io(closed.error());
  return {};
}

std::expected<void, OstrakError> decrypt_streaming_file(const std::filesystem::path& input,
                                                        const OstrakDoc& document, ByteView key,
                                                        PendingFile& output,
                                                        std::uint64_t header_end) {
  const auto base_nonce = crypto::streaming_base_nonce(document);
  if (!base_nonce) return std::unexpected(base_nonce.error());
  auto body = open_body(input, header_end);
  if (!body) return std::unexpected(body.error());
  return decrypt_into_descriptor(*body, output.descriptor(), Flushed::Later, document, key,
                                 *base_nonce);
}

}  // namespace ostrak
