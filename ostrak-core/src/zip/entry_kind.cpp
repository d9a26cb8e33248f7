#include "zip/entry_kind.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace ostrak::zip {
namespace {

constexpr std::uint8_t kUnixHost = 3;
constexpr std::uint32_t kLinkModeBits = 0xA000;

bool is_directory_entry(const ZipEntry& entry) noexcept {
  return !entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\');
}

// Made on Unix, with a mode whose link bits (0xA000) are both set.
bool is_link_entry(const ZipEntry& entry) noexcept {
  const std::uint32_t mode = entry.external_attributes >> 16;
  return entry.host_system == kUnixHost && entry.external_attributes != 0 &&
         (mode & kLinkModeBits) == kLinkModeBits;
}

bool is_file_entry(const ZipEntry& entry) noexcept {
  return !is_directory_entry(entry) && !is_link_entry(entry);
}

}  // namespace

bool is_document_entry(const ZipEntry& entry) {
  if (!is_file_entry(entry)) return false;
  icu::UnicodeString name = icu::UnicodeString::fromUTF8(entry.name);
  return name.toLower(icu::Locale::getRoot()).endsWith(icu::UnicodeString(u".cry"));
}

}  // namespace ostrak::zip
