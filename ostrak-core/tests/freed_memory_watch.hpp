// Watches the memory that the test program gives back for a secret text: the global
// allocation functions are replaced (in the one source file that goes with this header), and
// while a watch is alive every block freed through them is searched for its text. Memory that
// other allocators give back (the C library's, GLib's) is not seen.
#pragma once

#include <cstddef>
#include <string_view>

namespace testkit {

class FreedMemoryWatch {
 public:
  // Looks for `secret` (at least 8 bytes, so that it is not found by chance) from now on.
  explicit FreedMemoryWatch(std::string_view secret);
  ~FreedMemoryWatch();
  FreedMemoryWatch(const FreedMemoryWatch&) = delete;
  FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;

  // How many freed blocks held the text so far.
  std::size_t blocks_holding_secret() const;
};

}  // namespace testkit
