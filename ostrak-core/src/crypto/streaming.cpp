#include "ostrak/streaming.hpp"

#include <algorithm>
#include <optional>

#include "crypto/aead.hpp"
#include "crypto/chunk_message.hpp"
#include "io/buffered_writer.hpp"
#include "io/output_file.hpp"
#include "ostrak/base64.hpp"
#include "ostrak/file_source.hpp"

namespace ostrak {
namespace {

std::unexpected<OstrakError> failure(ErrorKind kind) {
  return std::unexpected(OstrakError{kind});
}

std::unexpected<OstrakError> io_failure(const std::error_code& error) {
  return std::unexpected(from_io_error(error));
}

// Reads until `out` is full or the source ends; the number of bytes that arrived.
std::expected<std::size_t, OstrakError> read_chunk(FileSource& source,
                                                   std::span<std::uint8_t> out) {
  std::size_t arrived = 0;
  while (arrived < out.size()) {
    const auto count = source.read(out.subspan(arrived));
    if (!count) return io_failure(count.error());
    if (*count == 0) break;
    arrived += *count;
  }
  return arrived;
}

// Every one of the n tag entries is used, also once the body has ended: a missing chunk is
// then an empty one and must authenticate as such, so a cut body is never taken as whole.
std::expected<void, OstrakError> decrypt_chunks(FileSource& input, io::BufferedWriter& output,
                                                const OstrakDoc& document, ByteView key,
                                                ByteView base_nonce) {
  const std::optional<Cipher> cipher = cipher_from_name(document.cipher_algo);
  std::optional<crypto::AeadOpener> opener;
  if (cipher) opener.emplace(*cipher);

  // The chunk is read straight into the front of the message; its tag is appended behind it.
  Bytes message(kStreamingChunkSize + crypto::kAeadTagSize);
  const std::vector<std::string>& tags = *document.chunk_tags;
  for (std::uint64_t index = 0; index < tags.size(); ++index) {
    const auto arrived = read_chunk(input, std::span(message).first(kStreamingChunkSize));
    if (!arrived) return std::unexpected(arrived.error());
    const Bytes nonce = chunk_nonce(base_nonce, static_cast<std::uint32_t>(index));
    const auto tag = base64_decode(tags[index]);
    if (!tag) return failure(ErrorKind::Base64Decoding);
    if (!opener) return failure(ErrorKind::UnsupportedCipherAlgorithm);

    const std::size_t length = *arrived + tag->size();
    if (message.size() < length) message.resize(length);
    std::ranges::copy(*tag, message.begin() + static_cast<std::ptrdiff_t>(*arrived));
    const auto plaintext =
        crypto::open_chunk_message(*opener, key, nonce, std::span(message).first(length));
    if (!plaintext) return std::unexpected(plaintext.error());
    if (auto written = output.write(*plaintext); !written) return io_failure(written.error());
  }
  return {};
}

}  // namespace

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
  if (!document.chunk_tags) return failure(ErrorKind::InvalidEncryptedFileFormat);
  const auto base_nonce = base64_decode(document.key_nonce);
  if (!base_nonce) return failure(ErrorKind::Base64Decoding);

  auto source = FileSource::open(input);
  if (!source) return io_failure(source.error());
  if (auto positioned = source->seek(header_end); !positioned) {
    return io_failure(positioned.error());
  }
  auto target = io::OutputFile::create(output);
  if (!target) return io_failure(target.error());

  io::BufferedWriter writer(*target);
  if (auto decrypted = decrypt_chunks(*source, writer, document, key, *base_nonce); !decrypted) {
    // The plaintext of the chunks before the failure stays in the output.
    (void)writer.flush();
    return decrypted;
  }
  if (auto flushed = writer.flush(); !flushed) return io_failure(flushed.error());
  if (auto closed = target->close(); !closed) return io_failure(closed.error());
  return {};
}

}  // namespace ostrak
