// Streaming decryption of a body sealed here in 1 MiB chunks, then cut, damaged or given a
// tag list that does not match it, as the input chooses. Whatever the change, the output
// holds exactly the plaintext of the chunks that authenticated, and the call fails unless
// every tag entry was matched by its chunk.
#include <openssl/evp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ostrak/document.hpp"
#include "ostrak/streaming.hpp"

namespace {

constexpr std::size_t kChunk = ostrak::kStreamingChunkSize;
const std::uint8_t kKey[32] = {7, 7, 7};
const std::uint8_t kNonce[12] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
const char kNonceText[] = "CQgHBgUEAwIBAAAA";  // kNonce in Base64

std::string base64(const std::uint8_t* bytes, std::size_t size) {
  std::string text(4 * ((size + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(size));
  return text;
}

// Seals chunk `index` in place and returns its tag as Base64.
std::string seal(const EVP_CIPHER* cipher, std::uint8_t* chunk, std::size_t size,
                 std::uint32_t index) {
  const ostrak::Bytes nonce = ostrak::chunk_nonce(kNonce, index);
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  std::uint8_t tag[16];
  int length = 0;
  if (EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, kKey, nonce.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), chunk, &length, chunk, static_cast<int>(size)) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), chunk + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, 16, tag) != 1) {
    std::abort();
  }
  return base64(tag, sizeof tag);
}

// An in-memory file that the decryptor opens by path, so that no disk is involved.
struct MemoryFile {
  int descriptor = memfd_create("streaming-fuzz", MFD_CLOEXEC);
  std::string path() const { return "/proc/self/fd/" + std::to_string(descriptor); }
  void replace(const ostrak::Bytes& bytes) const {
    if (ftruncate(descriptor, 0) != 0 ||
        pwrite(descriptor, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
      std::abort();
    }
  }
  ostrak::Bytes contents() const {
    ostrak::Bytes bytes(static_cast<std::size_t>(lseek(descriptor, 0, SEEK_END)));
    if (pread(descriptor, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
      std::abort();
    }
    return bytes;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  static const MemoryFile input, output;
  const bool chacha = data[0] & 1;
  const std::size_t full_chunks = data[1] % 3;
  const std::size_t last_length = (data[2] | data[3] << 8) % 4096;
  std::uint32_t where = 0;
  std::memcpy(&where, data + 4, sizeof where);
  enum Change { None, Cut, Flip, DropTag, EmptyChunkTag, Trailing, BadTag };
  const auto change = static_cast<Change>((data[0] >> 1) % 7);

  ostrak::Bytes body(full_chunks * kChunk + last_length);
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = data[8 + i % (size - 8)];
  const ostrak::Bytes plaintext = body;
  const EVP_CIPHER* cipher = chacha ? EVP_chacha20_poly1305() : EVP_aes_256_gcm();
  std::vector<std::string> tags;
  for (std::size_t offset = 0; offset < body.size(); offset += kChunk) {
    tags.push_back(seal(cipher, body.data() + offset, std::min(kChunk, body.size() - offset),
                        static_cast<std::uint32_t>(tags.size())));
  }

  // How many plaintext bytes must come out, and whether the run must succeed.
  std::size_t kept = plaintext.size();
  bool succeeds = true;
  const std::size_t at = body.empty() ? 0 : where % body.size();
  switch (change) {
    case Cut:
    case Flip:
      if (body.empty()) break;
      if (change == Cut) {
        body.resize(at);
      } else {
        body[at] ^= 0x40;
      }
      kept = at / kChunk * kChunk;
      succeeds = false;
      break;
    case DropTag:
      if (tags.empty()) break;
      tags.pop_back();
      kept = tags.size() * kChunk;
      break;
    case EmptyChunkTag:
      if (last_length == 0) {
        std::uint8_t nothing = 0;
        tags.push_back(seal(cipher, &nothing, 0, static_cast<std::uint32_t>(tags.size())));
      }
      break;
    case Trailing:
      // Ignored after a full last chunk; after a short one they lengthen it.
      body.insert(body.end(), data, data + size);
      if (last_length != 0) {
        kept = full_chunks * kChunk;
        succeeds = false;
      }
      break;
    case BadTag:
      if (tags.empty()) break;
      // Not the sealed tag, and often not Base64 at all.
      tags[where % tags.size()] = std::string(reinterpret_cast<const char*>(data + 8), size - 8);
      kept = where % tags.size() * kChunk;
      succeeds = false;
      break;
    case None:
      break;
  }
  input.replace(body);

  ostrak::OstrakDoc document;
  document.cipher_algo = chacha ? ostrak::kCipherChaCha20Poly1305 : ostrak::kCipherAesGcm;
  document.key_nonce = kNonceText;
  document.chunk_tags = tags;
  const auto result =
      ostrak::decrypt_streaming_file(input.path(), document, kKey, output.path(), 0);
  const ostrak::Bytes written = output.contents();
  if (result.has_value() != succeeds || written.size() != kept ||
      !std::equal(written.begin(), written.end(), plaintext.begin())) {
    std::abort();
  }
  return 0;
}
