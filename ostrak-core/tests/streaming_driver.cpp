// Decrypts one streaming document in a process of its own and prints the peak resident
// memory of that process in KiB. The peak is read from /proc/self/status (VmHWM): it
// covers this program's own address space only, whereas the rusage figure of a child also
// takes in the memory of the process that started it.
// Usage: streaming_driver INPUT OUTPUT BODY_SIZE KEY_BASE64
#include <cstdio>
#include <fstream>
#include <string>

#include "ostrak/base64.hpp"
#include "ostrak/streaming.hpp"
#include "streaming_header.hpp"

namespace {

std::string peak_resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::to_string(std::stol(line.substr(6)));
  }
  return "unknown";
}

}  // namespace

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
  std::printf("%s\n", peak_resident_kib().c_str());
  return 0;
}
