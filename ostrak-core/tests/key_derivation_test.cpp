#include "ostrak/key_derivation.hpp"

#include <argon2.h>
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <optional>
#include <string>
#include <string_view>

#include "crypto/argon2id.hpp"
#include "crypto/pbkdf2.hpp"
#include "encryptor.hpp"
#include "hex.hpp"

namespace ostrak {
namespace {

using testkit::from_hex;

using Derivation = std::expected<SecretBytes, OstrakError> (*)(ByteView, ByteView);

Bytes plain(const SecretBytes& key) {
  return Bytes(key.begin(), key.end());
}

struct KdfCase {
  std::string_view name;  // as a document names it
  Derivation derive;
  testkit::Kdf independent;  // the test encryptor's own path to the same key
};

const KdfCase kKdfs[] = {
    {"PBKDF2", derive_key_pbkdf2, testkit::Kdf::Pbkdf2},
    {"ARGON2id", derive_key_argon2, testkit::Kdf::Argon2id},
};

const Bytes kSalt = testkit::bytes_of("saltsaltsaltsalt");

// RFC 7914, section 11: the two PBKDF2-HMAC-SHA-256 vectors, through the same call that
// derives the document key, with their own iteration counts.
TEST(Pbkdf2Sha256, MatchesRfc7914Vectors) {
  struct Vector {
    std::string_view password, salt;
    unsigned iterations;
    std::string_view key_hex;
  };
  const Vector vectors[] = {
      {"passwd", "salt", 1,
       "55 ac 04 6e 56 e3 08 9f ec 16 91 c2 25 44 b6 05 f9 41 85 21 6d de 04 65 e6 8b 9d 57 c2 "
       "0d ac bc 49 ca 9c cc f1 79 b6 45 99 16 64 b3 9d 77 ef 31 7c 71 b8 45 b1 e3 0b d5 09 11 "
       "20 41 d3 a1 97 83"},
      {"Password", "NaCl", 80000,
       "4d dc d8 f6 0b 98 be 21 83 0c ee 5e f2 27 01 f9 64 1a 44 18 d0 4c 04 14 ae ff 08 87 6b "
       "34 ab 56 a1 d4 25 a1 22 58 33 54 9a db 84 1b 51 c9 b3 17 6a 27 2b de bb a1 d0 78 47 8f "
       "62 b3 97 f3 3c 8d"},
  };
  for (const auto& v : vectors) {
    Bytes key(64);
    crypto::pbkdf2_sha256(as_bytes(v.password), as_bytes(v.salt), v.iterations, key);
    EXPECT_EQ(key, from_hex(v.key_hex)) << v.password;
  }
}

TEST(KeyDerivation, RefusesEverySaltButSixteenBytes) {
  for (const auto& kdf : kKdfs) {
    for (const std::size_t length : {0, 1, 8, 15, 17, 32}) {
      const auto key = kdf.derive(as_bytes("password"), Bytes(length, 0x5A));
      ASSERT_FALSE(key) << kdf.name << " salt of " << length;
      EXPECT_EQ(key.error().kind(), ErrorKind::KeyDerivation) << kdf.name;
    }
  }
}

// Empty, longer than the 64-byte hash block, and non-ASCII UTF-8 passwords, each checked
// against the test encryptor's separate path (OpenSSL's PBKDF2, the library's Argon2 entry).
TEST(KeyDerivation, AgreesWithAnIndependentPath) {
  const std::string passwords[] = {"", std::string(100, 'p'), "p\xC3\xA4sswort \xE2\x82\xAC"};
  for (const auto& kdf : kKdfs) {
    for (const auto& password : passwords) {
      const auto key = kdf.derive(as_bytes(password), kSalt);
      ASSERT_TRUE(key) << kdf.name;
      EXPECT_EQ(plain(*key), testkit::derive_key(kdf.independent, password, kSalt))
          << kdf.name << " password of " << password.size() << " bytes";
    }
  }
}

TEST(KeyDerivation, OneChangedByteChangesTheKey) {
  for (const auto& kdf : kKdfs) {
    const Bytes password = testkit::bytes_of("correct horse");
    const auto key = kdf.derive(password, kSalt);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), kKeySize);
    EXPECT_EQ(kdf.derive(password, kSalt), key) << kdf.name << " is not repeatable";

    Bytes other_salt = kSalt;
    other_salt[15] ^= 1;
    Bytes other_password = password;
    other_password[0] ^= 1;
    EXPECT_NE(kdf.derive(password, other_salt), key) << kdf.name;
    EXPECT_NE(kdf.derive(other_password, kSalt), key) << kdf.name;
  }
}

TEST(KdfNames, OnlyTheExactNamesChooseADerivation) {
  struct Case {
    std::string_view name;
    std::optional<Kdf> kdf;
  };
  constexpr Case kCases[] = {
      {"ARGON2id", Kdf::Argon2id}, {"PBKDF2", Kdf::Pbkdf2},
      {"Argon2id", std::nullopt},  {"ARGON2ID", std::nullopt},
      {"pbkdf2", std::nullopt},    {" PBKDF2", std::nullopt},
      {"PBKDF2 ", std::nullopt},   {std::string_view("PBKDF2\0", 7), std::nullopt},
      {"ARGON2i", std::nullopt},   {"", std::nullopt},
  };
  for (const Case& c : kCases) EXPECT_EQ(kdf_from_name(c.name), c.kdf) << '"' << c.name << '"';
}

TEST(KdfNames, EachNameDerivesWithItsOwnDerivation) {
  const Bytes password = testkit::bytes_of("correct horse");
  for (const auto& kdf : kKdfs) {
    const auto chosen = kdf_from_name(kdf.name);
    ASSERT_TRUE(chosen) << kdf.name;
    EXPECT_EQ(derive_key(*chosen, password, kSalt), kdf.derive(password, kSalt)) << kdf.name;
  }
}

// HMAC replaces a key longer than its 64-byte block by the key's SHA-256 digest.
TEST(Pbkdf2, LongPasswordActsAsItsDigest) {
  const std::string password(65, 'x');
  Bytes digest(SHA256_DIGEST_LENGTH);
  SHA256(reinterpret_cast<const unsigned char*>(password.data()), password.size(), digest.data());
  EXPECT_EQ(derive_key_pbkdf2(as_bytes(password), kSalt), derive_key_pbkdf2(digest, kSalt));
}

// Expected tags recorded with Debian's argon2 command (package argon2, 0~20171227):
//   printf '%s' 'correct horse battery staple' |
//     argon2 saltsaltsaltsalt -id -v 13 -t 32 -k 4096 -p 2 -l 32 -r
//   printf '%s' 'pässwörd €' | argon2 NaClNaClNaClNaCl -id -v 13 -t 32 -k 4096 -p 2 -l 32 -r
TEST(Argon2id, MatchesTheReferenceCommand) {
  struct Vector {
    std::string_view password, salt, key_hex;
  };
  const Vector vectors[] = {
      {"correct horse battery staple", "saltsaltsaltsalt",
       "fe0edd2c5cc2edb9e3f476b97f6c75cb25ab2f1ee8cd32a7edff1ac603e63fd7"},
      {"p\xC3\xA4ssw\xC3\xB6rd \xE2\x82\xAC", "NaClNaClNaClNaCl",
       "5aae332b9a7b1b4399ccc2c7bf05207e15a512079dd4217ad41b044abbb3e1de"},
  };
  for (const auto& v : vectors) {
    const auto key = derive_key_argon2(as_bytes(v.password), as_bytes(v.salt));
    ASSERT_TRUE(key);
    EXPECT_EQ(plain(*key), from_hex(v.key_hex)) << v.password;
  }
}

// Our Argon2id runs on libgcrypt, its lanes handed to helper threads of ours, and on the
// reference library for the empty password that libgcrypt refuses. Whatever the lane count,
// the password and the way the lanes run, the tag must be the reference library's.
TEST(Argon2id, AgreesWithTheReferenceLibraryForAnyLanesAndPassword) {
  const crypto::Argon2Cost costs[] = {
      {.memory_kib = 64, .passes = 3, .lanes = 1},
      {.memory_kib = 256, .passes = 5, .lanes = 2},
      {.memory_kib = 96, .passes = 2, .lanes = 3},
      {.memory_kib = 512, .passes = 3, .lanes = 4},
  };
  for (const crypto::Argon2Cost& cost : costs) {
    for (const std::size_t length : {0, 1, 64, 65, 1000}) {
      Bytes password(length);
      testkit::pattern_fill(length, password);
      Bytes reference(kKeySize);
      ASSERT_EQ(argon2id_hash_raw(cost.passes, cost.memory_kib, cost.lanes, password.data(),
                                  password.size(), kSalt.data(), kSalt.size(), reference.data(),
                                  reference.size()),
                ARGON2_OK);
      for (const auto threads : {crypto::LaneThreads::One, crypto::LaneThreads::OnePerLane}) {
        SCOPED_TRACE(testing::Message()
                     << cost.lanes << " lanes, password of " << length << " bytes, "
                     << (threads == crypto::LaneThreads::One ? "one thread" : "a thread per lane"));
        Bytes tag(kKeySize);
        ASSERT_TRUE(crypto::argon2id(password, kSalt, cost, threads, tag));
        EXPECT_EQ(tag, reference);
      }
    }
  }
}

}  // namespace
}  // namespace ostrak
