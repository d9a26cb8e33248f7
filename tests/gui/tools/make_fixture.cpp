// Writes one encrypted document for the window tests, made by the tests' encryptor, and prints
// the SHA-256 of its plaintext in hex so that a test can check the decrypted file.
//
//   make_fixture OUT.cry [--password P] [--file-name NAME] [--kdf pbkdf2|argon2id]
//                [--cipher aes-gcm|chacha20-poly1305] [--plaintext FILE | --streaming-mib N]
//                [--certificate]
//
// With --streaming-mib the document is a streaming one holding N MiB of a repeatable pattern;
// otherwise a one-shot document of FILE's bytes (empty without --plaintext). --certificate
// turns it into a certificate-mode document, which the application must refuse.
#include <openssl/evp.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

#include "encryptor.hpp"

namespace {

struct Options {
  std::string out;
  std::map<std::string, std::string> values;
  bool certificate = false;

  std::string value(const std::string& name, const std::string& fallback) const {
    const auto found = values.find(name);
    return found == values.end() ? fallback : found->second;
  }
};

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--certificate") {
      options.certificate = true;
    } else if (arg.starts_with("--") && i + 1 < argc) {
      options.values[arg.substr(2)] = argv[++i];
    } else if (options.out.empty() && !arg.starts_with("--")) {
      options.out = arg;
    } else {
      throw std::invalid_argument("unexpected argument: " + arg);
    }
  }
  if (options.out.empty()) throw std::invalid_argument("no output file named");
  return options;
}

testkit::Kdf kdf_named(const std::string& name) {
  if (name == "pbkdf2") return testkit::Kdf::Pbkdf2;
  if (name == "argon2id") return testkit::Kdf::Argon2id;
  throw std::invalid_argument("unknown key derivation: " + name);
}

testkit::Cipher cipher_named(const std::string& name) {
  if (name == "aes-gcm") return testkit::Cipher::AesGcm;
  if (name == "chacha20-poly1305") return testkit::Cipher::ChaCha20Poly1305;
  throw std::invalid_argument("unknown cipher: " + name);
}

// SHA-256 in hex of `size` bytes handed out by `fill` a chunk at a time.
std::string sha256_hex(std::uint64_t size, const testkit::PlaintextSource& fill) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
  testkit::Bytes chunk(testkit::kStreamingChunkSize);
  for (std::uint64_t offset = 0; offset < size; offset += chunk.size()) {
    const auto length = std::min<std::uint64_t>(chunk.size(), size - offset);
    fill(offset, std::span(chunk.data(), length));
    EVP_DigestUpdate(context, chunk.data(), length);
  }
  unsigned char digest[32];
  EVP_DigestFinal_ex(context, digest, nullptr);
  EVP_MD_CTX_free(context);
  std::string hex;
  for (const unsigned char byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

// The producer's certificate mode: the same document with its mode switched and a recipient.
std::string as_certificate_document(std::string document) {
  const std::string password_mode = "\"encryptionMode\":\"PASSWORD\"";
  const auto at = document.find(password_mode);
  if (at == std::string::npos) throw std::logic_error("the encryptor wrote no password mode");
  document.replace(
      at, password_mode.size(),
      "\"encryptionMode\":\"CERTIFICATE\",\"dwix\":{\"recipient\":\"CN=Test Recipient\"}");
  return document;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse(argc, argv);
    testkit::DocumentRecipe recipe;
    recipe.password = options.value("password", recipe.password);
    recipe.file_name = options.value("file-name", recipe.file_name);
    recipe.kdf = kdf_named(options.value("kdf", "pbkdf2"));
    recipe.cipher = cipher_named(options.value("cipher", "aes-gcm"));

    if (options.values.contains("streaming-mib")) {
      recipe.layout = testkit::Layout::Streaming;
      const std::uint64_t size = std::stoull(options.value("streaming-mib", "")) << 20;
      testkit::write_streaming_document(options.out, recipe, size, testkit::pattern_fill);
      std::cout << sha256_hex(size, testkit::pattern_fill) << "\n";
      return 0;
    }
    const std::string plaintext = options.values.contains("plaintext")
                                      ? testkit::read_file(options.value("plaintext", ""))
                                      : std::string();
    std::string document = testkit::make_document(recipe, testkit::bytes_of(plaintext));
    if (options.certificate) document = as_certificate_document(std::move(document));
    testkit::write_file(options.out, document);
    std::cout << sha256_hex(plaintext.size(), [&](std::uint64_t offset,
                                                  std::span<std::uint8_t> out) {
      std::copy_n(plaintext.data() + offset, out.size(), out.data());
    }) << "\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "make_fixture: " << error.what() << "\n";
    return 2;
  }
}
