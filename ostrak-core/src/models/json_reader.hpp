// A strict, single-pass JSON pull reader (RFC 8259, no extensions). The record readers pull
// values out of it one at a time in document order; nothing is built for values they skip.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "ostrak/bytes.hpp"
#include "ostrak/error.hpp"

namespace ostrak::json {

template <class T>
using Result = std::expected<T, JsonFailure>;

// The one failure: the reader's callers need no detail.
inline constexpr std::unexpected<JsonFailure> kReadFailed{JsonFailure{}};

// Whether the strings that are decoded (keys and kept values) must be checked for UTF-8.
// Text that was validated when it was read needs no second check.
enum class Utf8Check { Required, AlreadyValid };

enum class Container { Object, Array };

class Reader {
 public:
  Reader(ByteView input, Utf8Check check) noexcept;

  // After whitespace, an opening brace or bracket; anything else, or the end, fails.
  Result<Container> begin_container();

  // The next member of an object: false at its closing brace, otherwise true with the
  // decoded key in `key` and the colon taken. `first` is true for the first call.
  Result<bool> next_member(bool first, std::string& key);

  // The next element of an array: false at its closing bracket, otherwise true with the
  // reader standing before the element's value.
  Result<bool> next_element(bool first);

  // A JSON string, its escapes resolved.
  Result<std::string> read_string();
  Result<bool> read_bool();
  // Plain integers within the type's range: no fraction, no exponent, no -0, and for the
  // unsigned type no minus sign at all.
  Result<std::uint32_t> read_u32();
  Result<std::int32_t> read_i32();

  // True, with the literal taken, when the next value is null. A value that starts with
  // the letter n must be exactly null.
  Result<bool> take_null();

  // Any well-formed value, of any depth, read for its syntax only: its strings are not
  // decoded and not checked for UTF-8.
  Result<void> skip_value();

  // Nothing but whitespace may remain.
  Result<void> finish();

 private:
  struct Number {
    bool negative = false;
    bool whole = true;  // no fraction, no exponent
    std::uint64_t magnitude = 0;
    bool too_long = false;  // more digits than any 32-bit integer has
  };

  void skip_whitespace() noexcept;
  bool take(std::uint8_t byte) noexcept;
  Result<void> expect(std::uint8_t byte);
  Result<void> expect_literal(std::string_view literal);
  Result<Number> scan_number();
  Result<std::uint32_t> read_hex4();
  // The string at the reader, decoded into `out`, or only checked when `out` is null.
  Result<void> scan_string(std::string* out);
  Result<void> scan_escape(std::string* out);
  Result<void> skip_scalar();
  Result<void> skip_key_and_colon();

  const std::uint8_t* at_;
  const std::uint8_t* end_;
  Utf8Check utf8_check_;
};

}  // namespace ostrak::json
