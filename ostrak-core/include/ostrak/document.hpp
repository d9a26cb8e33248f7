// The encrypted document: the JSON record at the start of every .cry file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrak {

// The key-derivation block. Only `algorithm` matters for decryption; the rest is shown
// by `info -v`.
struct PbkdfConfig {
  std::string algorithm;  // "PBKDF2" or "ARGON2id"
  std::uint32_t rounds = 0;
  std::optional<std::uint32_t> memory_cost;
  std::optional<std::uint32_t> parallelism;

  friend bool operator==(const PbkdfConfig&, const PbkdfConfig&) = default;
};

// The certificate-mode block; only its presence and `recipient` are ever read.
struct DwixConfig {
  std::optional<std::string> me;
  std::string recipient;

  friend bool operator==(const DwixConfig&, const DwixConfig&) = default;
};

// Members in the document's field order. Strings are UTF-8; absent strings are empty.
struct OstrakDoc {
  std::string version;
  std::string file_name;
  std::string cipher_algo;
  std::optional<PbkdfConfig> pbkdf;
  std::optional<std::string> salt;
  std::string key_nonce;
  std::string key_tag;
  std::string content;
  std::string encryption_mode;
  std::optional<DwixConfig> dwix;
  std::optional<bool> streaming_mode;
  std::optional<std::int32_t> chunk_size;
  std::optional<std::vector<std::string>> chunk_tags;

  friend bool operator==(const OstrakDoc&, const OstrakDoc&) = default;
};

// The key-derivation and mode names, compared exactly (the cipher names are in cipher.hpp).
inline constexpr std::string_view kPbkdfPbkdf2 = "PBKDF2";
inline constexpr std::string_view kPbkdfArgon2id = "ARGON2id";
inline constexpr std::string_view kModePassword = "PASSWORD";
inline constexpr std::string_view kModeCertificate = "CERTIFICATE";

}  // namespace ostrak
