// The names a document gives its cipher in `cipherAlgo`: exact bytes, nothing near them.
#include "ostrak/cipher.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using ostrak::Cipher;

TEST(CipherNames, OnlyTheExactNamesChooseACipher) {
  struct Case {
    std::string_view name;
    std::optional<Cipher> cipher;
  };
  constexpr Case kCases[] = {
      {"AES-GCM_AAD_256", Cipher::AesGcm},
      {"CHACHA20-POLY1305", Cipher::ChaCha20Poly1305},
      {"aes-gcm_aad_256", std::nullopt},
      {"ChaCha20-Poly1305", std::nullopt},
      {" AES-GCM_AAD_256", std::nullopt},
      {"AES-GCM_AAD_256 ", std::nullopt},
      {"AES-GCM_AAD_25", std::nullopt},
      {std::string_view("AES-GCM_AAD_256\0", 16), std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ostrak::cipher_from_name(c.name), c.cipher) << '"' << c.name << '"';
  }
}

TEST(CipherNames, EachCipherIsFoundByItsOwnName) {
  for (const Cipher cipher : {Cipher::AesGcm, Cipher::ChaCha20Poly1305}) {
    EXPECT_EQ(ostrak::cipher_from_name(ostrak::cipher_name(cipher)), cipher);
  }
}

}  // namespace
