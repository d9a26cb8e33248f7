#include "models/json_reader.hpp"

#include <array>
#include <cstring>
#include <limits>
#include <string_view>

#include "ostrak/utf8.hpp"

namespace ostrak::json {
namespace {

// Bytes that end a plain run inside a string: the quote, the backslash and the control
// characters, which must be escaped.
constexpr std::array<bool, 256> make_string_stops() {
  std::array<bool, 256> stops{};
  for (unsigned byte = 0; byte < 0x20; ++byte) stops[byte] = true;
  stops['"'] = true;
  stops['\\'] = true;
  return stops;
}
constexpr auto kStringStops = make_string_stops();

// The single-letter escapes and the byte each stands for; 0 marks letters that are not one.
constexpr std::array<char, 256> make_simple_escapes() {
  std::array<char, 256> escapes{};
  escapes['"'] = '"';
  escapes['\\'] = '\\';
  escapes['/'] = '/';
  escapes['b'] = '\b';
  escapes['f'] = '\f';
  escapes['n'] = '\n';
  escapes['r'] = '\r';
  escapes['t'] = '\t';
  return escapes;
}
constexpr auto kSimpleEscapes = make_simple_escapes();

// The value of a hexadecimal digit, or -1.
constexpr std::array<std::int8_t, 256> make_hex_values() {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int digit = 0; digit < 10; ++digit) values['0' + digit] = static_cast<std::int8_t>(digit);
  for (int digit = 0; digit < 6; ++digit) {
    values['a' + digit] = static_cast<std::int8_t>(10 + digit);
    values['A' + digit] = static_cast<std::int8_t>(10 + digit);
  }
  return values;
}
constexpr auto kHexValues = make_hex_values();

constexpr bool is_whitespace(std::uint8_t byte) noexcept {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

constexpr bool is_digit(std::uint8_t byte) noexcept {
  return byte >= '0' && byte <= '9';
}

constexpr bool is_high_surrogate(std::uint32_t unit) noexcept {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool is_low_surrogate(std::uint32_t unit) noexcept {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

void append_utf8(std::string& out, std::uint32_t code_point) {
  const auto byte = [](std::uint32_t value) { return static_cast<char>(value); };
  if (code_point < 0x80) {
    out.push_back(byte(code_point));
  } else if (code_point < 0x800) {
    out.push_back(byte(0xC0 | (code_point >> 6)));
    out.push_back(byte(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(byte(0xE0 | (code_point >> 12)));
    out.push_back(byte(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(byte(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(byte(0xF0 | (code_point >> 18)));
    out.push_back(byte(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(byte(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(byte(0x80 | (code_point & 0x3F)));
  }
}

// More digits than this cannot be a 32-bit integer (leading zeros are not allowed).
constexpr int kMaxIntegerDigits = 10;

}  // namespace

Reader::Reader(ByteView input, Utf8Check check) noexcept
    : at_(input.data()), end_(input.data() + input.size()), utf8_check_(check) {}

void Reader::skip_whitespace() noexcept {
  while (at_ != end_ && is_whitespace(*at_)) ++at_;
}

bool Reader::take(std::uint8_t byte) noexcept {
  if (at_ == end_ || *at_ != byte) return false;
  ++at_;
  return true;
}

Result<void> Reader::expect(std::uint8_t byte) {
  if (!take(byte)) return kReadFailed;
  return {};
}

Result<void> Reader::expect_literal(std::string_view literal) {
  if (static_cast<std::size_t>(end_ - at_) < literal.size() ||
      std::memcmp(at_, literal.data(), literal.size()) != 0) {
    return kReadFailed;
  }
  at_ += literal.size();
  return {};
}

Result<Container> Reader::begin_container() {
  skip_whitespace();
  if (take('{')) return Container::Object;
  if (take('[')) return Container::Array;
  return kReadFailed;
}

Result<bool> Reader::next_member(bool first, std::string& key) {
  skip_whitespace();
  if (take('}')) return false;
  if (!first) {
    if (!take(',')) return kReadFailed;
    skip_whitespace();
  }
  auto decoded = read_string();
  if (!decoded) return kReadFailed;
  key = std::move(*decoded);
  skip_whitespace();
  if (!take(':')) return kReadFailed;
  return true;
}

Result<bool> Reader::next_element(bool first) {
  skip_whitespace();
  if (take(']')) return false;
  if (!first && !take(',')) return kReadFailed;
  return true;
}

Result<std::string> Reader::read_string() {
  skip_whitespace();
  std::string out;
  if (!scan_string(&out)) return kReadFailed;
  if (utf8_check_ == Utf8Check::Required && !utf8::is_valid(as_bytes(out))) return kReadFailed;
  return out;
}

Result<void> Reader::scan_string(std::string* out) {
  if (!take('"')) return kReadFailed;
  for (;;) {
    const std::uint8_t* run = at_;
    while (at_ != end_ && !kStringStops[*at_]) ++at_;
    if (out != nullptr) out->append(reinterpret_cast<const char*>(run), at_ - run);
    if (at_ == end_) return kReadFailed;
    const std::uint8_t stop = *at_++;
    if (stop == '"') return {};
    if (stop != '\\') return kReadFailed;  // an unescaped control character
    if (!scan_escape(out)) return kReadFailed;
  }
}

Result<void> Reader::scan_escape(std::string* out) {
  if (at_ == end_) return kReadFailed;
  const std::uint8_t letter = *at_++;
  if (letter != 'u') {
    const char escaped = kSimpleEscapes[letter];
    if (escaped == 0) return kReadFailed;
    if (out != nullptr) out->push_back(escaped);
    return {};
  }
  const auto unit = read_hex4();
  if (!unit) return kReadFailed;
  // Strings that are only checked keep their escapes unresolved, unpaired surrogates too.
  if (out == nullptr) return {};
  std::uint32_t code_point = *unit;
  if (is_low_surrogate(code_point)) return kReadFailed;
  if (is_high_surrogate(code_point)) {
    if (!take('\\') || !take('u')) return kReadFailed;
    const auto low = read_hex4();
    if (!low || !is_low_surrogate(*low)) return kReadFailed;
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
  }
  append_utf8(*out, code_point);
  return {};
}

Result<std::uint32_t> Reader::read_hex4() {
  if (end_ - at_ < 4) return kReadFailed;
  std::uint32_t unit = 0;
  for (int i = 0; i < 4; ++i) {
    const std::int8_t digit = kHexValues[*at_++];
    if (digit < 0) return kReadFailed;
    unit = unit << 4 | static_cast<std::uint32_t>(digit);
  }
  return unit;
}

Result<bool> Reader::read_bool() {
  skip_whitespace();
  const bool value = at_ != end_ && *at_ == 't';
  if (!expect_literal(value ? "true" : "false")) return kReadFailed;
  return value;
}

Result<Reader::Number> Reader::scan_number() {
  Number number;
  number.negative = take('-');
  if (at_ == end_ || !is_digit(*at_)) return kReadFailed;
  const auto skip_digits = [this]() -> Result<void> {
    if (at_ == end_ || !is_digit(*at_)) return kReadFailed;
    while (at_ != end_ && is_digit(*at_)) ++at_;
    return {};
  };
  if (!take('0')) {
    // Digits are counted only up to the limit; the rest of a longer run is skipped uncounted.
    for (int digits = 0; at_ != end_ && is_digit(*at_); ++at_, ++digits) {
      if (digits == kMaxIntegerDigits) {
        number.too_long = true;
        skip_digits();
        break;
      }
      number.magnitude = number.magnitude * 10 + (*at_ - '0');
    }
  }
  if (take('.')) {
    number.whole = false;
    if (!skip_digits()) return kReadFailed;
  }
  if (take('e') || take('E')) {
    number.whole = false;
    if (!take('+')) take('-');
    if (!skip_digits()) return kReadFailed;
  }
  return number;
}

Result<std::uint32_t> Reader::read_u32() {
  skip_whitespace();
  const auto number = scan_number();
  if (!number || number->negative || !number->whole || number->too_long ||
      number->magnitude > std::numeric_limits<std::uint32_t>::max()) {
    return kReadFailed;
  }
  return static_cast<std::uint32_t>(number->magnitude);
}

Result<std::int32_t> Reader::read_i32() {
  skip_whitespace();
  const auto number = scan_number();
  if (!number || !number->whole || number->too_long) return kReadFailed;
  const std::int64_t value = number->negative ? -static_cast<std::int64_t>(number->magnitude)
                                              : static_cast<std::int64_t>(number->magnitude);
  if ((number->negative && value == 0) || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return kReadFailed;  // -0 is refused along with values out of range
  }
  return static_cast<std::int32_t>(value);
}

Result<bool> Reader::take_null() {
  skip_whitespace();
  if (at_ == end_ || *at_ != 'n') return false;
  if (!expect_literal("null")) return kReadFailed;
  return true;
}

Result<void> Reader::skip_key_and_colon() {
  skip_whitespace();
  if (!scan_string(nullptr)) return kReadFailed;
  skip_whitespace();
  return expect(':');
}

Result<void> Reader::skip_scalar() {
  switch (*at_) {
    case '"':
      return scan_string(nullptr);
    case 't':
      return expect_literal("true");
    case 'f':
      return expect_literal("false");
    case 'n':
      return expect_literal("null");
    default:
      if (!scan_number()) return kReadFailed;
      return {};
  }
}

Result<void> Reader::skip_value() {
  // The containers entered so far, innermost last. Kept on the heap rather than the call
  // stack, so that deeply nested input cannot exhaust the stack.
  std::string open;
  for (;;) {
    skip_whitespace();
    if (at_ == end_) return kReadFailed;
    const std::uint8_t opening = *at_;
    if (opening == '{' || opening == '[') {
      ++at_;
      skip_whitespace();
      if (!take(opening == '{' ? '}' : ']')) {
        open.push_back(static_cast<char>(opening));
        if (opening == '{' && !skip_key_and_colon()) return kReadFailed;
        continue;  // to the first member's or element's value
      }
    } else if (!skip_scalar()) {
      return kReadFailed;
    }
    // A value is complete: close what ends here, then go on to the next member or element.
    for (;;) {
      if (open.empty()) return {};
      skip_whitespace();
      const bool in_object = open.back() == '{';
      if (take(',')) {
        if (in_object && !skip_key_and_colon()) return kReadFailed;
        break;
      }
      if (!take(in_object ? '}' : ']')) return kReadFailed;
      open.pop_back();
    }
  }
}

Result<void> Reader::finish() {
  skip_whitespace();
  if (at_ != end_) return kReadFailed;
  return {};
}

}  // namespace ostrak::json
