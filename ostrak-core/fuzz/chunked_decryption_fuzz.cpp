// Chunked decryption of content sealed here in chunks of a size the input chooses (any
// 64-bit value, 0 included): the layout must open to the same plaintext, a wrong tag count
// must fail with InvalidEncryptedFileFormat, and one altered byte with InvalidPassword.
#include <openssl/evp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ostrak/decryption.hpp"

namespace {

const std::uint8_t kKey[32] = {1, 2, 3};
const std::uint8_t kNonce[12] = {4, 5, 6};
const char kNonceText[] = "BAUGAAAAAAAAAAAA";  // kNonce in Base64

std::string base64(const std::uint8_t* bytes, std::size_t size) {
  std::string text(4 * ((size + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(size));
  return text;
}

// Seals one chunk in place and returns its tag as Base64.
std::string seal(const EVP_CIPHER* cipher, std::uint8_t* chunk, std::size_t size) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  std::uint8_t tag[16];
  int length = 0;
  if (EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, kKey, kNonce) != 1 ||
      EVP_EncryptUpdate(ctx.get(), chunk, &length, chunk, static_cast<int>(size)) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), chunk + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, 16, tag) != 1) {
    std::abort();
  }
  return base64(tag, sizeof tag);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  const bool chacha = data[0] & 1, extra_tag = data[0] & 2, drop_tag = data[0] & 4,
             alter = data[0] & 8;
  std::uint64_t chunk_size = 0;
  std::memcpy(&chunk_size, data + 1, sizeof chunk_size);
  if (data[9] & 1) chunk_size %= 64;  // small chunk sizes are the interesting ones
  const ostrak::Bytes plaintext(data + 10, data + std::min<std::size_t>(size, 4106));

  const auto decrypt =
      chacha ? ostrak::decrypt_chacha20_poly1305_chunked : ostrak::decrypt_aes_gcm_chunked;
  const EVP_CIPHER* cipher = chacha ? EVP_chacha20_poly1305() : EVP_aes_256_gcm();
  ostrak::Bytes content = plaintext;
  std::vector<std::string> tags;
  for (std::size_t offset = 0; chunk_size != 0 && offset < content.size();) {
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk_size, content.size() - offset));
    tags.push_back(seal(cipher, content.data() + offset, length));
    offset += length;
  }
  const std::size_t chunk_count = tags.size();
  if (extra_tag) tags.push_back(tags.empty() ? "AAAAAAAAAAAAAAAAAAAAAA==" : tags.back());
  if (drop_tag && !tags.empty()) tags.pop_back();
  const bool layout_fits = chunk_size != 0 && tags.size() == chunk_count;
  if (alter && !content.empty()) content[content.size() / 2] ^= 0x20;

  const auto result = decrypt(content, kKey, kNonceText, tags, chunk_size);
  if (!layout_fits) {
    if (result || result.error().kind() != ostrak::ErrorKind::InvalidEncryptedFileFormat) {
      std::abort();
    }
  } else if (alter && !content.empty()) {
    if (result || result.error().kind() != ostrak::ErrorKind::InvalidPassword) std::abort();
  } else if (!result || *result != plaintext) {
    std::abort();
  }
  return 0;
}
