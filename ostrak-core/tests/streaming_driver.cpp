// Decrypts one streaming document in a process of its own, so that the test can read the
// peak memory of the decryption alone.
// Usage: streaming_driver INPUT OUTPUT BODY_SIZE KEY_BASE64
#include <cstdio>
#include <string>

#include "ostrak/base64.hpp"
#include "ostrak/streaming.hpp"
#include "streaming_header.hpp"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: streaming_driver INPUT OUTPUT BODY_SIZE KEY_BASE64\n", stderr);
    return 2;
  }
  const auto header = testkit::read_streaming_header(argv[1], std::stoull(argv[3]));
  const auto key = ostrak::base64_decode(argv[4]);
  if (!key) {
    std::fputs("the key is not Base64\n", stderr);
    return 2;
  }
  const auto decrypted =
      ostrak::decrypt_streaming_file(argv[1], header.document, *key, argv[2], header.header_end);
  if (!decrypted) {
    std::fprintf(stderr, "%s\n", ostrak::debug_string(decrypted.error()).c_str());
    return 1;
  }
  return 0;
}
