#include "ostrak/decryption.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "encryptor.hpp"
#include "hex.hpp"

namespace ostrak {
namespace {

using testkit::base64_encode;
using testkit::from_hex;

using OneShot = std::expected<Bytes, OstrakError> (*)(ByteView, ByteView, std::string_view,
                                                      std::string_view);
using Chunked = std::expected<Bytes, OstrakError> (*)(ByteView, ByteView, std::string_view,
                                                      std::span<const std::string>, std::uint64_t);

struct Cipher {
  const char* name;
  testkit::Cipher sealer;
  OneShot one_shot;
  Chunked chunked;
};

const Cipher kAesGcm{"AesGcm", testkit::Cipher::AesGcm, decrypt_aes_gcm, decrypt_aes_gcm_chunked};
const Cipher kChaCha{"ChaCha20Poly1305", testkit::Cipher::ChaCha20Poly1305,
                     decrypt_chacha20_poly1305, decrypt_chacha20_poly1305_chunked};

// A second AEAD path for the references that use associated data: OpenSSL's EVP interface
// directly, returning the ciphertext with the tag appended.
Bytes seal_with_aad(const EVP_CIPHER* cipher, ByteView key, ByteView nonce, ByteView aad,
                    ByteView plaintext) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  Bytes sealed(plaintext.size() + 16);
  int length = 0;
  const bool ok = EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, key.data(), nonce.data()) == 1 &&
                  (aad.empty() || EVP_EncryptUpdate(ctx.get(), nullptr, &length, aad.data(),
                                                    static_cast<int>(aad.size())) == 1) &&
                  EVP_EncryptUpdate(ctx.get(), sealed.data(), &length, plaintext.data(),
                                    static_cast<int>(plaintext.size())) == 1 &&
                  EVP_EncryptFinal_ex(ctx.get(), sealed.data() + length, &length) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, 16,
                                      sealed.data() + plaintext.size()) == 1;
  if (!ok) throw std::runtime_error("EVP encryption failed");
  return sealed;
}

ByteView without_tag(const Bytes& sealed) {
  return ByteView(sealed).first(sealed.size() - 16);
}
std::string tag_of(const Bytes& sealed) {
  return base64_encode(ByteView(sealed).last(16));
}

const std::string kZeroKey(64, '0');
const std::string kZeroNonce(24, '0');

// NIST's GCM test vectors (McGrew and Viega, "The Galois/Counter Mode of Operation (GCM)",
// test cases 13, 14 and 15: AES-256, 96-bit IV, no associated data).
TEST(KnownAnswer, AesGcmVectors) {
  struct Vector {
    std::string_view key, nonce, plaintext, ciphertext, tag;
  };
  const Vector vectors[] = {
      {kZeroKey, kZeroNonce, "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
      {kZeroKey, kZeroNonce, "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18",
       "d0d1c8a799996bf0265b98b5d48ab919"},
      {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
       "cafebabefacedbaddecaf888",
       "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
       "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
       "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
       "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad",
       "b094dac5d93471bdec1a502270e3cc6c"},
  };
  for (const auto& v : vectors) {
    const auto plaintext =
        decrypt_aes_gcm(from_hex(v.ciphertext), from_hex(v.key), base64_encode(from_hex(v.nonce)),
                        base64_encode(from_hex(v.tag)));
    ASSERT_TRUE(plaintext) << v.tag;
    EXPECT_EQ(*plaintext, from_hex(v.plaintext)) << v.tag;
  }
}

// References that authenticate associated data, which documents never carry. The second
// path first reproduces the reference exactly, then seals again without the associated data;
// the ciphertext stays the reference's and only the tag changes.
TEST(KnownAnswer, VectorsWithTheirAssociatedDataRemoved) {
  struct Vector {
    const char* source;
    const Cipher& cipher;
    const EVP_CIPHER* evp;
    std::string_view key, nonce, aad, plaintext, ciphertext, tag;
  };
  const Vector vectors[] = {
      {"GCM test case 16", kAesGcm, EVP_aes_256_gcm(),
       "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
       "cafebabefacedbaddecaf888", "feedfacedeadbeeffeedfacedeadbeefabaddad2",
       "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
       "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39",
       "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
       "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662",
       "76fc6ece0f4e1768cddf8853bb2d551b"},
      {"RFC 8439 section 2.8.2", kChaCha, EVP_chacha20_poly1305(),
       "808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f",
       "070000004041424344454647", "50515253c0c1c2c3c4c5c6c7",
       // "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for
       // the future, sunscreen would be it."
       "4c616469657320616e642047656e746c656d656e206f662074686520636c6173"
       "73206f66202739393a204966204920636f756c64206f6666657220796f75206f"
       "6e6c79206f6e652074697020666f7220746865206675747572652c2073756e73"
       "637265656e20776f756c642062652069742e",
       "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d6"
       "3dbea45e8ca9671282fafb69da92728b1a71de0a9e060b2905d6a5b67ecd3b36"
       "92ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc"
       "3ff4def08e4b7a9de576d26586cec64b6116",
       "1ae10b594f09e26a7e902ecbd0600691"},
  };
  for (const auto& v : vectors) {
    const Bytes key = from_hex(v.key), nonce = from_hex(v.nonce), plaintext = from_hex(v.plaintext);
    Bytes reference = from_hex(v.ciphertext);
    const Bytes reference_tag = from_hex(v.tag);
    reference.insert(reference.end(), reference_tag.begin(), reference_tag.end());
    ASSERT_EQ(seal_with_aad(v.evp, key, nonce, from_hex(v.aad), plaintext), reference) << v.source;

    const Bytes sealed = seal_with_aad(v.evp, key, nonce, {}, plaintext);
    ASSERT_TRUE(std::equal(sealed.begin(), sealed.end() - 16, reference.begin())) << v.source;
    const auto opened =
        v.cipher.one_shot(without_tag(sealed), key, base64_encode(nonce), tag_of(sealed));
    ASSERT_TRUE(opened) << v.source;
    EXPECT_EQ(*opened, plaintext) << v.source;
  }
}

const Bytes kKey(32, 0x11);
const Bytes kNonce = from_hex("a5a5a5a5 0102030405060708");
const std::string kNonceText = base64_encode(kNonce);

Bytes pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 251);
  return bytes;
}

struct ChunkedText {
  Bytes content;
  std::vector<std::string> tags;
};

class Decryption : public testing::TestWithParam<Cipher> {
 protected:
  const Cipher& cipher() const { return GetParam(); }

  testkit::Sealed seal(ByteView plaintext, ByteView key = kKey) const {
    return testkit::seal(cipher().sealer, key, kNonce, plaintext);
  }

  // Seals `plaintext` in chunks of `chunk_size` bytes, one tag each, all under one nonce.
  ChunkedText seal_chunks(ByteView plaintext, std::size_t chunk_size) const {
    ChunkedText out;
    for (std::size_t offset = 0; offset < plaintext.size(); offset += chunk_size) {
      const auto sealed =
          seal(plaintext.subspan(offset, std::min(chunk_size, plaintext.size() - offset)));
      out.content.insert(out.content.end(), sealed.ciphertext.begin(), sealed.ciphertext.end());
      out.tags.push_back(base64_encode(sealed.tag));
    }
    return out;
  }

  std::expected<Bytes, OstrakError> open_chunks(const ChunkedText& text, std::uint64_t chunk_size,
                                                ByteView key = kKey) const {
    return cipher().chunked(text.content, key, kNonceText, text.tags, chunk_size);
  }
};

void expect_error(const std::expected<Bytes, OstrakError>& result, ErrorKind kind,
                  std::string_view what) {
  ASSERT_FALSE(result) << what << ": returned " << result->size() << " bytes";
  EXPECT_EQ(result.error().kind(), kind) << what << ": " << kind_name(result.error().kind());
}

TEST_P(Decryption, OneShotRoundTripsEveryLengthIncludingEmpty) {
  for (const std::size_t size : {0, 1, 15, 16, 17, 1000}) {
    const Bytes plaintext = pattern(size);
    const auto sealed = seal(plaintext);
    const auto opened =
        cipher().one_shot(sealed.ciphertext, kKey, kNonceText, base64_encode(sealed.tag));
    ASSERT_TRUE(opened) << size;
    EXPECT_EQ(*opened, plaintext) << size;
  }
}

TEST_P(Decryption, OneShotRefusesAnythingThatDoesNotAuthenticate) {
  const Bytes plaintext = pattern(100);
  const auto sealed = seal(plaintext);
  Bytes wrong_key = kKey, altered = sealed.ciphertext, other_tag = sealed.tag;
  Bytes other_nonce = kNonce;
  wrong_key[31] ^= 1;
  altered[99] ^= 0x80;
  other_tag[0] ^= 1;
  other_nonce[11] ^= 1;
  const std::string tag = base64_encode(sealed.tag);
  const std::pair<const char*, std::expected<Bytes, OstrakError>> cases[] = {
      {"wrong key", cipher().one_shot(sealed.ciphertext, wrong_key, kNonceText, tag)},
      {"altered ciphertext", cipher().one_shot(altered, kKey, kNonceText, tag)},
      {"altered tag",
       cipher().one_shot(sealed.ciphertext, kKey, kNonceText, base64_encode(other_tag))},
      {"other nonce", cipher().one_shot(sealed.ciphertext, kKey, base64_encode(other_nonce), tag)},
      {"truncated ciphertext",
       cipher().one_shot(ByteView(sealed.ciphertext).first(99), kKey, kNonceText, tag)},
  };
  for (const auto& [what, result] : cases) expect_error(result, ErrorKind::InvalidPassword, what);
}

// Key length, then nonce, then tag: the first fault in this order is the one reported, for
// both schemes (the chunked scheme checks its tag count after the nonce).
TEST_P(Decryption, ReportsTheFirstFaultOfKeyNonceAndTag) {
  const auto sealed = seal(pattern(10));
  const std::string good_tag = base64_encode(sealed.tag);
  struct Case {
    const char* what;
    std::size_t key_size;
    std::string nonce, tag;
    ErrorKind expected;
  };
  const Case cases[] = {
      {"31-byte key, nonce not Base64", 31, "not Base64!", good_tag, ErrorKind::KeyDerivation},
      {"empty key", 0, kNonceText, good_tag, ErrorKind::KeyDerivation},
      {"33-byte key", 33, kNonceText, "", ErrorKind::KeyDerivation},
      {"nonce of 16 bytes", 32, base64_encode(Bytes(16, 0)), good_tag, ErrorKind::Base64Decoding},
      {"nonce of 11 bytes", 32, base64_encode(Bytes(11, 0)), good_tag, ErrorKind::Base64Decoding},
      {"empty nonce text", 32, "", good_tag, ErrorKind::Base64Decoding},
      {"nonce with extra padding", 32, kNonceText + "====", good_tag, ErrorKind::Base64Decoding},
      {"nonce in the URL alphabet", 32, "paWlpQECAwQFBgcI-_-_", good_tag,
       ErrorKind::Base64Decoding},
      {"nonce of padding only", 32, "=", good_tag, ErrorKind::Base64Decoding},
      {"empty tag text", 32, kNonceText, "", ErrorKind::Base64Decoding},
      {"tag of padding only", 32, kNonceText, "=", ErrorKind::Base64Decoding},
      {"tag of 17 bytes", 32, kNonceText, base64_encode(Bytes(17, 0)), ErrorKind::Base64Decoding},
      {"tag of 15 bytes", 32, kNonceText, base64_encode(Bytes(15, 0)), ErrorKind::Base64Decoding},
      {"tag with stray bits", 32, kNonceText,
       "AAAAAAAAAAAAAAAAAAAAAB==", ErrorKind::Base64Decoding},
      {"tag without padding", 32, kNonceText, good_tag.substr(0, 22), ErrorKind::Base64Decoding},
      {"tag with a line break", 32, kNonceText, good_tag + "\n", ErrorKind::Base64Decoding},
  };
  for (const auto& c : cases) {
    const Bytes key(c.key_size, 0x11);
    expect_error(cipher().one_shot(sealed.ciphertext, key, c.nonce, c.tag), c.expected, c.what);
    // The same nonce and key faults come before the chunk layout is even looked at.
    if (c.expected == ErrorKind::KeyDerivation || c.nonce != kNonceText) {
      const std::vector<std::string> tags(5, "!");
      expect_error(cipher().chunked(sealed.ciphertext, key, c.nonce, tags, 4), c.expected, c.what);
    }
  }
}

// The chunk count is the exact ceiling of n / S for every S up to the largest 64-bit value.
// The tag list must match it before any entry is decoded; a chunk size of 0 fits no content.
TEST_P(Decryption, ChunkedLayoutNeedsExactlyOneTagPerChunk) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::size_t size;
    std::uint64_t chunk_size;
    std::optional<std::size_t> wrong_tag_count;  // none: exactly the tags of the layout
  };
  const Case cases[] = {
      {10, 4, std::nullopt},
      {10, 4, 2},
      {10, 4, 4},
      {10, 10, std::nullopt},
      {10, 9, std::nullopt},
      {10, 11, std::nullopt},
      {10, 1, std::nullopt},
      {1, 1, std::nullopt},
      {10, std::uint64_t{1} << 32, std::nullopt},
      {10, kMax, std::nullopt},
      {10, kMax, 0},
      {10, kMax, 2},
      {0, 4, std::nullopt},
      {0, 4, 1},
      {0, kMax, 1},
      {10, 0, 0},
      {10, 0, 1},
      {0, 0, 0},
  };
  for (const auto& c : cases) {
    const std::string what =
        std::to_string(c.size) + " bytes in chunks of " + std::to_string(c.chunk_size);
    const Bytes plaintext = pattern(c.size);
    const std::size_t sealing_size =
        static_cast<std::size_t>(std::min<std::uint64_t>(c.chunk_size, c.size + 1));
    if (!c.wrong_tag_count) {
      const auto opened = open_chunks(seal_chunks(plaintext, sealing_size), c.chunk_size);
      ASSERT_TRUE(opened) << what;
      EXPECT_EQ(*opened, plaintext) << what;
      continue;
    }
    // Entries that are not Base64 show that none is decoded before the count is checked.
    const ChunkedText text{seal_chunks(plaintext, std::max<std::size_t>(sealing_size, 1)).content,
                           std::vector<std::string>(*c.wrong_tag_count, "not Base64")};
    expect_error(open_chunks(text, c.chunk_size), ErrorKind::InvalidEncryptedFileFormat,
                 what + " with " + std::to_string(*c.wrong_tag_count) + " tags");
  }
}

TEST_P(Decryption, ChunkedReportsTheFirstBadChunkInOrder) {
  const Bytes plaintext = pattern(10);
  const ChunkedText good = seal_chunks(plaintext, 4);  // chunks of 4, 4 and 2 bytes
  Bytes wrong_key = kKey;
  wrong_key[0] ^= 1;

  ChunkedText bad_entry_2 = good;
  bad_entry_2.tags[2] = "%%%%";
  ChunkedText short_entry_2 = good;
  short_entry_2.tags[2] = base64_encode(Bytes(15, 0));
  ChunkedText later_entries_bad = good;
  later_entries_bad.tags[1] = later_entries_bad.tags[2] = "%%%%";
  ChunkedText altered_chunk_0 = bad_entry_2;
  altered_chunk_0.content[0] ^= 1;
  ChunkedText altered_last = good;
  altered_last.content[9] ^= 1;
  ChunkedText tags_swapped = good;
  std::swap(tags_swapped.tags[0], tags_swapped.tags[1]);

  struct Case {
    const char* what;
    const ChunkedText& text;
    const Bytes& key;
    ErrorKind expected;
  };
  const Case cases[] = {
      {"entry 2 not Base64, after chunks 0 and 1", bad_entry_2, kKey, ErrorKind::Base64Decoding},
      {"entry 2 of 15 bytes", short_entry_2, kKey, ErrorKind::Base64Decoding},
      {"wrong key fails at chunk 0 before entries 1 and 2 are decoded", later_entries_bad,
       wrong_key, ErrorKind::InvalidPassword},
      {"chunk 0 altered, before the bad entry 2", altered_chunk_0, kKey,
       ErrorKind::InvalidPassword},
      {"last chunk altered", altered_last, kKey, ErrorKind::InvalidPassword},
      {"tags swapped without their chunks", tags_swapped, kKey, ErrorKind::InvalidPassword},
  };
  for (const auto& c : cases) expect_error(open_chunks(c.text, 4, c.key), c.expected, c.what);
}

// Every chunk shares the key and the nonce, so only the tag list fixes the order.
TEST_P(Decryption, SwappedEqualChunksWithTheirTagsSwapThePlaintext) {
  const Bytes plaintext = pattern(10);
  ChunkedText text = seal_chunks(plaintext, 4);
  std::swap_ranges(text.content.begin(), text.content.begin() + 4, text.content.begin() + 4);
  std::swap(text.tags[0], text.tags[1]);
  Bytes expected = plaintext;
  std::swap_ranges(expected.begin(), expected.begin() + 4, expected.begin() + 4);
  EXPECT_EQ(open_chunks(text, 4), expected);
}

// Empty content has no chunk and so nothing to authenticate: any key opens it.
TEST_P(Decryption, EmptyContentWithoutTagsIsEmptyForAnyKey) {
  EXPECT_EQ(open_chunks({}, 4, Bytes(32, 0xEE)), Bytes{});
}

// Above 8 MiB a helper thread faults the output's pages in while the decryption writes
// them; a failure at the first chunk drops the output while that helper may still be busy.
TEST_P(Decryption, LargeContentMatchesOneShotAndChunked) {
  constexpr std::size_t kMiB = 1'048'576;
  Bytes wrong_key = kKey;
  wrong_key[0] ^= 1;
  for (const std::size_t size : {3 * kMiB + 5, 9 * kMiB + 5}) {
    SCOPED_TRACE(testing::Message() << size << " bytes");
    const Bytes plaintext = pattern(size);
    const auto sealed = seal(plaintext);
    const std::string tag = base64_encode(sealed.tag);
    const ChunkedText chunks = seal_chunks(plaintext, kMiB);
    // Compared as a whole, so that a difference does not print megabytes.
    EXPECT_TRUE(cipher().one_shot(sealed.ciphertext, kKey, kNonceText, tag) == plaintext);
    EXPECT_TRUE(open_chunks(chunks, kMiB) == plaintext);
    expect_error(cipher().one_shot(sealed.ciphertext, wrong_key, kNonceText, tag),
                 ErrorKind::InvalidPassword, "one-shot, wrong key");
    expect_error(open_chunks(chunks, kMiB, wrong_key), ErrorKind::InvalidPassword,
                 "chunked, wrong key");
  }
}

INSTANTIATE_TEST_SUITE_P(BothCiphers, Decryption, testing::Values(kAesGcm, kChaCha),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrak
