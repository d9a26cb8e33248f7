// Streaming decryption of a body sealed here in chunks, then cut, damaged or given a tag list
// that does not match it, as the input chooses. Whatever the change, the output holds exactly
// the plaintext of the chunks that authenticated, and the call fails unless every tag entry
// was matched by its chunk. The loop runs over memory with chunks of up to 4 KiB, which the
// input chooses too: the 1 MiB of documents would cost a millisecond a chunk and explore
// nothing more, as the loop never looks at the size.
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "crypto/streaming_body.hpp"
#include "ostrak/document.hpp"
#include "ostrak/streaming.hpp"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kFixed = 10;  // the bytes that choose; the rest is the plaintext
  if (size <= kFixed) return 0;
  const bool chacha = data[0] & 1;
  const std::size_t chunk = 1 + (data[1] | data[2] << 8) % 4096;
  const std::size_t full_chunks = data[3] % 4;
  const std::size_t last_length = (data[4] | data[5] << 8) % chunk;
  std::uint32_t where = 0;
  std::memcpy(&where, data + 6, sizeof where);
  enum Change { None, Cut, Flip, DropTag, EmptyChunkTag, Trailing, BadTag };
  const auto change = static_cast<Change>((data[0] >> 1) % 7);

  // The plaintext repeats the input's free bytes.
  ostrak::Bytes body(full_chunks * chunk + last_length);
  for (std::size_t at = 0; at < body.size(); at += size - kFixed) {
    std::memcpy(body.data() + at, data + kFixed, std::min(size - kFixed, body.size() - at));
  }
  const ostrak::Bytes plaintext = body;
  const EVP_CIPHER* cipher = chacha ? EVP_chacha20_poly1305() : EVP_aes_256_gcm();
  std::vector<std::string> tags;
  for (std::size_t offset = 0; offset < body.size(); offset += chunk) {
    tags.push_back(seal(cipher, body.data() + offset, std::min(chunk, body.size() - offset),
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
      kept = at / chunk * chunk;
      succeeds = false;
      break;
    case DropTag:
      if (tags.empty()) break;
      tags.pop_back();
      kept = tags.size() * chunk;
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
        kept = full_chunks * chunk;
        succeeds = false;
      }
      break;
    case BadTag:
      if (tags.empty()) break;
      // Not the sealed tag, and often not Base64 at all.
      tags[where % tags.size()] =
          std::string(reinterpret_cast<const char*>(data + kFixed), size - kFixed);
      kept = where % tags.size() * chunk;
      succeeds = false;
      break;
    case None:
      break;
  }
  ostrak::OstrakDoc document;
  document.cipher_algo = chacha ? ostrak::kCipherChaCha20Poly1305 : ostrak::kCipherAesGcm;
  document.key_nonce = kNonceText;
  document.chunk_tags = tags;
  ostrak::Bytes written;
  const auto result = ostrak::crypto::decrypt_streaming_body(body, document, kKey, written, chunk);
  if (result.has_value() != succeeds || written.size() != kept ||
      !std::equal(written.begin(), written.end(), plaintext.begin())) {
    std::abort();
  }
  return 0;
}
