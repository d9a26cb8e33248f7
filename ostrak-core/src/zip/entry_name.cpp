#include "zip/entry_name.hpp"

#include "ostrak/utf8.hpp"

#include <unicode/ucnv.h>

#include <memory>

namespace ostrak::zip {
namespace {

std::expected<std::string, ZipFailure> from_code_page_437(ByteView stored) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("ibm-437", &status),
                                                                     &ucnv_close);
  if (U_FAILURE(status)) return std::unexpected(ZipFailure{"no code page 437 converter"});
  // Every byte maps to one character of at most three UTF-8 bytes.
  std::string text(stored.size() * 3, '\0');
  UConverter* utf8 = ucnv_open("UTF-8", &status);
  const std::unique_ptr<UConverter, decltype(&ucnv_close)> target(utf8, &ucnv_close);
  if (U_FAILURE(status)) return std::unexpected(ZipFailure{"no UTF-8 converter"});
  char* out = text.data();
  const char* in = reinterpret_cast<const char*>(stored.data());
  ucnv_convertEx(target.get(), converter.get(), &out, text.data() + text.size(), &in,
                 in + stored.size(), nullptr, nullptr, nullptr, nullptr, true, true, &status);
  if (U_FAILURE(status)) return std::unexpected(ZipFailure{"entry name does not convert"});
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

}  // namespace

std::expected<std::string, ZipFailure> decode_entry_name(ByteView stored, bool flagged_utf8) {
  if (!flagged_utf8) return from_code_page_437(stored);
  if (!utf8::is_valid(stored)) return std::unexpected(ZipFailure{"entry name is not UTF-8"});
  return std::string(reinterpret_cast<const char*>(stored.data()), stored.size());
}

}  // namespace ostrak::zip
