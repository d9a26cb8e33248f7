#include <array>

#include "zip/codec.hpp"
#include "zip/decoder.hpp"

namespace ostrak::zip {
namespace {

constexpr std::array kMethods{
    Method{0, make_stored_decoder, Writing::ByDecoder},
    Method{8, make_deflate_decoder, Writing::OnWriterThread},
    Method{9, make_deflate64_decoder, Writing::OnWriterThread},
    Method{12, make_bzip2_decoder, Writing::OnWriterThread},
    Method{14, make_lzma_decoder, Writing::OnWriterThread},
    Method{93, make_zstd_decoder, Writing::ByDecoder},
    Method{95, make_xz_decoder, Writing::OnWriterThread},
};

}  // namespace

const Method* find_method(std::uint16_t id) noexcept {
  for (const Method& known : kMethods) {
    if (known.id == id) return &known;
  }
  return nullptr;
}

}  // namespace ostrak::zip
