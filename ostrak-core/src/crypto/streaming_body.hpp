// The chunk loop of streaming decryption, apart from the files it usually reads and writes,
// so that it can also run over memory (the fuzzing target does).
#pragma once

#include <cstddef>
#include <expected>
#include <system_error>

#include "ostrak/bytes.hpp"
#include "ostrak/document.hpp"
#include "ostrak/error.hpp"
#include "ostrak/loader.hpp"
#include "ostrak/streaming.hpp"

namespace ostrak::crypto {

// What the thread that writes a file's plaintext is called in the system's listings.
inline constexpr const char* kOutputWriterThreadName = "output writer";

// Where the plaintext of each authenticated chunk goes, in order.
class PlaintextSink {
 public:
  virtual ~PlaintextSink() = default;
  // Takes the next plaintext, whose bytes stay as they are until the next append() or
  // finish() returns: a sink may write them while the next chunk is decrypted.
  virtual std::expected<void, std::error_code> append(ByteView plaintext) = 0;
  // Returns once all that was appended is where it goes. Called once, when the loop ends.
  virtual std::expected<void, std::error_code> finish() = 0;
};

// The base nonce, once the document has the tag list the loop needs:
// InvalidEncryptedFileFormat or Base64Decoding.
std::expected<Bytes, OstrakError> streaming_base_nonce(const OstrakDoc& document);

// Decrypts the body that `body` reads from its current position, one chunk of `chunk_size`
// bytes per tag entry, and hands each chunk's plaintext to `sink` once it authenticated. The
// sink is finished on every path; a failure of the loop wins over one of the finish.
// Documents use kStreamingChunkSize; any other size serves only to exercise the loop.
std::expected<void, OstrakError> decrypt_chunks(ByteSource& body, PlaintextSink& sink,
                                                const OstrakDoc& document, ByteView key,
                                                ByteView base_nonce,
                                                std::size_t chunk_size = kStreamingChunkSize);

// The whole run over memory: the checks, then the loop over `body` with `plaintext` as the
// output. `plaintext` holds the chunks that authenticated, also after a failure.
std::expected<void, OstrakError> decrypt_streaming_body(ByteView body, const OstrakDoc& document,
                                                        ByteView key, Bytes& plaintext,
                                                        std::size_t chunk_size);

}  // namespace ostrak::crypto
