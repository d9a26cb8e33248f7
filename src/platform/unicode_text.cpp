#include "platform/unicode_text.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace veltrane::platform {
namespace {

const std::uint8_t* bytes_of(std::string_view text) noexcept {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

std::int32_t length_of(std::string_view text) noexcept {
  return static_cast<std::int32_t>(text.size());
}

}  // namespace

std::string to_lower_full(std::string_view text) {
  std::string result;
  icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(result);
  return result;
}

std::string to_upper_full(std::string_view text) {
  std::string result;
  icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale::getRoot()).toUTF8String(result);
  return result;
}

std::string_view first_characters(std::string_view text, std::size_t count) noexcept {
  const std::int32_t length = length_of(text);
  std::int32_t end = 0;
  for (std::size_t taken = 0; taken < count && end < length; ++taken) {
    U8_FWD_1(bytes_of(text), end, length);
  }
  return text.substr(0, static_cast<std::size_t>(end));
}

}  // namespace veltrane::platform
