/*
 * Builds encrypted test documents in the product's JSON format, independently of the product's own
 * code: keys come from PBKDF2 or Argon2id (or a key supplied in the recipe), seal encrypts with an
 * AEAD cipher, and document_json writes the header fields in a fixed order. make_document builds a
 * whole document in memory in one of three layouts, and write_streaming_document builds the
 * streaming layout chunk by chunk on disk. The file also holds small file, thread-count and
 * scratch-folder helpers for the tests.
 */
#include "encryptor.hpp"

#include <argon2.h>
#include <openssl/evp.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace testkit {
namespace {

const EVP_CIPHER* evp_cipher(Cipher cipher) {
  // Any value other than AesGcm selects ChaCha20-Poly1305.
  return cipher == Cipher::AesGcm ? EVP_aes_256_gcm() : EVP_chacha20_poly1305();
}

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test encryptor: ") + what);
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

Bytes key_for(const DocumentRecipe& recipe) {
  // An explicit key in the recipe wins, and password and salt are then ignored.
  return recipe.key ? *recipe.key : derive_key(recipe.kdf, recipe.password, recipe.salt);
}

// The JSON text of the document, with the member order the producer writes.
std::string document_json(const DocumentRecipe& recipe, std::string_view content,
                          std::string_view key_tag, const std::vector<std::string>* chunk_tags,
                          bool streaming) {
  std::ostringstream json;
  // The pbkdf parameters written here must match the constants in derive_key, or a reader deriving
  // from this header gets a different key.
  json << "{\"version\":\"3.1.0\",\"fileName\":" << json_string(recipe.file_name)
       << ",\"cipherAlgo\":" << json_string(cipher_name(recipe.cipher))
       << ",\"pbkdf\":{\"algorithm\":" << json_string(kdf_name(recipe.kdf))
       << (recipe.kdf == Kdf::Pbkdf2 ? ",\"rounds\":1000000}"
                                     : ",\"rounds\":32,\"memoryCost\":4096,\"parallelism\":2}")
       << ",\"salt\":" << json_string(base64_encode(recipe.salt))
       << ",\"keyNonce\":" << json_string(base64_encode(recipe.nonce))
       << ",\"keyTag\":" << json_string(key_tag) << ",\"content\":" << json_string(content)
       << ",\"encryptionMode\":\"PASSWORD\"";
  if (streaming) json << ",\"streamingMode\":true";
  // chunkSize is written only for the chunked layout, and chunkTags only when a tag list is
  // passed.
  if (recipe.layout == Layout::Chunked) json << ",\"chunkSize\":" << recipe.chunk_size;
  if (chunk_tags != nullptr) {
    json << ",\"chunkTags\":[";
    for (std::size_t i = 0; i < chunk_tags->size(); ++i) {
      json << (i ? "," : "") << json_string((*chunk_tags)[i]);
    }
    json << "]";
  }
  json << "}";
  return json.str();
}

}  // namespace

std::string_view kdf_name(Kdf kdf) {
  return kdf == Kdf::Pbkdf2 ? "PBKDF2" : "ARGON2id";
}

Bytes derive_key(Kdf kdf, std::string_view password, ByteView salt) {
  Bytes key(32);
  if (kdf == Kdf::Pbkdf2) {
    check(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                            static_cast<int>(salt.size()), 1'000'000, EVP_sha256(),
                            static_cast<int>(key.size()), key.data()) == 1,
          "PBKDF2");
  } else {
    // The arguments are 32 passes, 4096 KiB of memory and 2 lanes, which are the figures the
    // header reports.
    check(argon2id_hash_raw(32, 4096, 2, password.data(), password.size(), salt.data(), salt.size(),
                            key.data(), key.size()) == ARGON2_OK,
          "Argon2id");
  }
  return key;
}

Sealed seal(Cipher cipher, ByteView key, ByteView nonce, ByteView plaintext) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  check(ctx != nullptr, "context");
  // The cipher has to be set first, then the nonce length, and only then key and nonce, because
  // the nonce length must be known before the nonce is loaded.
  check(EVP_EncryptInit_ex(ctx.get(), evp_cipher(cipher), nullptr, nullptr, nullptr) == 1, "init");
  check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_IVLEN, static_cast<int>(nonce.size()),
                            nullptr) == 1,
        "nonce length");
  check(EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data()) == 1, "key");
  // Both ciphers are stream modes, so the ciphertext is exactly as long as the plaintext and the
  // final call adds no bytes. An empty plaintext skips the loop and still yields a tag.
  Sealed sealed{Bytes(plaintext.size()), Bytes(16)};
  std::size_t done = 0;
  while (done < plaintext.size()) {  // EVP takes int lengths
    // Steps are capped at 2^30 bytes so that each length fits in an int.
    const int step = static_cast<int>(std::min<std::size_t>(plaintext.size() - done, 1 << 30));
    int written = 0;
    check(EVP_EncryptUpdate(ctx.get(), sealed.ciphertext.data() + done, &written,
                            plaintext.data() + done, step) == 1,
          "encrypt");
    done += static_cast<std::size_t>(written);
  }
  int final_length = 0;
  check(EVP_EncryptFinal_ex(ctx.get(), sealed.ciphertext.data() + done, &final_length) == 1,
        "final");
  check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, 16, sealed.tag.data()) == 1, "tag");
  return sealed;
}

std::string base64_encode(ByteView bytes) {
  // EVP_EncodeBlock writes a trailing NUL, hence the extra byte. For 5 bytes the buffer holds
  // 4*2+1 = 9 characters, the call returns 8, and resize drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                     static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

Bytes bytes_of(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Precondition: base_nonce has at least four bytes.
Bytes streaming_chunk_nonce(ByteView base_nonce, std::uint32_t index) {
  Bytes nonce(base_nonce.begin(), base_nonce.end());
  for (int b = 0; b < 4; ++b) {
    // The index is stored big-endian, so index 258 sets the last four bytes to 00 00 01 02.
    nonce[nonce.size() - 4 + b] = static_cast<std::uint8_t>(index >> (24 - 8 * b));
  }
  return nonce;
}

std::string make_document(const DocumentRecipe& recipe, ByteView plaintext) {
  const Bytes key = key_for(recipe);
  switch (recipe.layout) {
    case Layout::OneShot: {
      const Sealed sealed = seal(recipe.cipher, key, recipe.nonce, plaintext);
      return document_json(recipe, base64_encode(sealed.ciphertext), base64_encode(sealed.tag),
                           nullptr, false);
    }
    case Layout::Chunked: {
      Bytes content;
      std::vector<std::string> tags;
      const auto size = static_cast<std::size_t>(recipe.chunk_size);
      // Each chunk is sealed on its own under the same nonce, and the ciphertexts are
      // concatenated. With chunk_size 1024 and 2500 bytes this gives chunks of 1024, 1024 and 452
      // bytes, with three tags. An empty plaintext gives an empty content and no tags.
      for (std::size_t at = 0; at < plaintext.size(); at += size) {
        const Sealed sealed = seal(recipe.cipher, key, recipe.nonce,
                                   plaintext.subspan(at, std::min(size, plaintext.size() - at)));
        content.insert(content.end(), sealed.ciphertext.begin(), sealed.ciphertext.end());
        tags.push_back(base64_encode(sealed.tag));
      }
      return document_json(recipe, base64_encode(content), "", &tags, false);
    }
    case Layout::Streaming: {
      std::string body;
      std::vector<std::string> tags;
      for (std::size_t at = 0, i = 0; at < plaintext.size(); at += kStreamingChunkSize, ++i) {
        const auto chunk =
            plaintext.subspan(at, std::min(kStreamingChunkSize, plaintext.size() - at));
        const Sealed sealed =
            seal(recipe.cipher, key, streaming_chunk_nonce(recipe.nonce, static_cast<uint32_t>(i)),
                 chunk);
        body.append(sealed.ciphertext.begin(), sealed.ciphertext.end());
        tags.push_back(base64_encode(sealed.tag));
      }
      // The raw ciphertext follows directly after the closing brace of the JSON header, and the
      // header's content field stays empty.
      return document_json(recipe, "", "", &tags, true) + body;
    }
  }
  return {};
}

void write_streaming_document(const std::filesystem::path& path, const DocumentRecipe& recipe,
                              std::uint64_t size, const PlaintextSource& fill) {
  const Bytes key = key_for(recipe);
  // Rounds up. For example, 2,500,000 bytes give 3 chunks, the last one 402,848 bytes long.
  const std::uint64_t chunks = (size + kStreamingChunkSize - 1) / kStreamingChunkSize;
  // The header holds every tag, so the body is sealed first into a side file.
  const std::filesystem::path body_path = path.string() + ".body";
  std::vector<std::string> tags;
  {
    // The inner scope closes the side file so that its contents are flushed before it is reopened
    // for copying.
    std::ofstream body(body_path, std::ios::binary | std::ios::trunc);
    Bytes plain(kStreamingChunkSize);
    for (std::uint64_t i = 0; i < chunks; ++i) {
      const std::uint64_t offset = i * kStreamingChunkSize;
      const auto length =
          static_cast<std::size_t>(std::min<std::uint64_t>(kStreamingChunkSize, size - offset));
      // One buffer is reused for every chunk, and fill writes only its first length bytes.
      fill(offset, std::span(plain.data(), length));
      const Sealed sealed =
          seal(recipe.cipher, key, streaming_chunk_nonce(recipe.nonce, static_cast<uint32_t>(i)),
               ByteView(plain.data(), length));
      body.write(reinterpret_cast<const char*>(sealed.ciphertext.data()),
                 static_cast<std::streamsize>(length));
      tags.push_back(base64_encode(sealed.tag));
    }
    check(body.good(), "writing the body");
  }
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << document_json(recipe, "", "", &tags, true);
    std::ifstream body(body_path, std::ios::binary);
    out << body.rdbuf();
    check(out.good(), "writing the document");
  }
  std::filesystem::remove(body_path);
}

void pattern_fill(std::uint64_t offset, std::span<std::uint8_t> out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint64_t at = offset + i;
    // Each byte depends only on its absolute offset, so the output is the same however the range
    // is split into calls.
    out[i] = static_cast<std::uint8_t>((at * 2654435761u) >> 13 ^ (at >> 20));
  }
}

void write_file(const std::filesystem::path& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  check(out.good(), "writing a file");
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

std::size_t threads_named(std::string_view name) {
  std::size_t count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    // Each comm file holds the thread name followed by a newline. Linux truncates thread names to
    // 15 bytes, so a longer name never matches.
    count += read_file(task.path() / "comm") == std::string(name) + "\n";
  }
  return count;
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the string itself, which is why the modified pattern is what
  // gets stored.
  check(mkdtemp(pattern.data()) != nullptr, "making a scratch folder");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing if removal fails.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testkit
