// The document reader on arbitrary bytes, through both entries: it must fail cleanly or
// give a record, and the two entries must agree on input that is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ostrak/document_reader.hpp"
#include "ostrak/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ostrak::ByteView bytes(data, size);
  const auto from_bytes = ostrak::read_document_from_bytes(bytes);
  if (ostrak::utf8::is_valid(bytes)) {
    const auto from_text =
        ostrak::read_document_from_text({reinterpret_cast<const char*>(data), size});
    if (from_bytes.has_value() != from_text.has_value()) std::abort();
    if (from_bytes && *from_bytes != *from_text) std::abort();
  }
  return 0;
}
