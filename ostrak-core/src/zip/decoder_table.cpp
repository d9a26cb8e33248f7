#include <array>

#include "zip/codec.hpp"
#include "zip/decoder.hpp"

namespace ostrak::zip {
namespace {

struct Method {
  std::uint16_t id;
  DecoderFactory make;
};

constexpr std::array kMethods{
    Method{0, make_stored_decoder},    Method{8, make_deflate_decoder},
    Method{9, make_deflate64_decoder}, Method{12, make_bzip2_decoder},
    Method{14, make_lzma_decoder},     Method{93, make_zstd_decoder},
    Method{95, make_xz_decoder},
};

}  // namespace

DecoderFactory find_decoder(std::uint16_t method) noexcept {
  for (const Method& known : kMethods) {
    if (known.id == method) return known.make;
  }
  return nullptr;
}

}  // namespace ostrak::zip
