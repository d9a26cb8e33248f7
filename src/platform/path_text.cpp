#include "platform/path_text.hpp"

#include <cstdint>
#include <optional>

#include "ostrak/utf8.hpp"

namespace veltrane::platform {
namespace {

constexpr char kEscape = '\0';
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The length of the UTF-8 character that a lead byte announces, or 0 for no lead byte.
std::size_t announced_length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The length of the well-formed character at `at`, or 0 when the byte there begins none.
std::size_t character_at(std::string_view text, std::size_t at) {
  const std::size_t length = announced_length(static_cast<std::uint8_t>(text[at]));
  if (length == 0 || length > text.size() - at) return 0;
  return ostrak::utf8::is_valid(ostrak::as_bytes(text.substr(at, length))) ? length : 0;
}

std::optional<std::uint8_t> hex_value(char digit) {
  const auto found = kHexDigits.find(digit);
  if (found == std::string_view::npos) return std::nullopt;
  return static_cast<std::uint8_t>(found);
}

// The byte that an escape at `at` stands for, or none when no escape begins there.
std::optional<char> escaped_byte(std::string_view text, std::size_t at) {
  if (text[at] != kEscape || text.size() - at < 3) return std::nullopt;
  const auto high = hex_value(text[at + 1]);
  const auto low = hex_value(text[at + 2]);
  if (!high || !low || *high < 0x8) return std::nullopt;
  return static_cast<char>(*high << 4 | *low);
}

}  // namespace

std::string path_to_text(std::string_view path) {
  if (ostrak::utf8::is_valid(ostrak::as_bytes(path))) return std::string(path);
  std::string text;
  text.reserve(path.size() + path.size() / 2);
  for (std::size_t at = 0; at < path.size();) {
    if (const std::size_t length = character_at(path, at)) {
      text.append(path.substr(at, length));
      at += length;
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(path[at++]);
    text += kEscape;
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0x0F];
  }
  return text;
}

std::string path_from_text(std::string_view text) {
  std::string path;
  path.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (const auto byte = escaped_byte(text, at)) {
      path += *byte;
      at += 2;
    } else {
      path += text[at];
    }
  }
  return path;
}

}  // namespace veltrane::platform
