#include "ostrak/cipher.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace ostrak {
namespace {

constexpr std::array kCipherNames{
    std::pair{Cipher::AesGcm, kCipherAesGcm},
    std::pair{Cipher::ChaCha20Poly1305, kCipherChaCha20Poly1305},
};

}  // namespace

std::optional<Cipher> cipher_from_name(std::string_view name) noexcept {
  const auto found =
      std::ranges::find(kCipherNames, name, &decltype(kCipherNames)::value_type::second);
  if (found == kCipherNames.end()) return std::nullopt;
  return found->first;
}

std::string_view cipher_name(Cipher cipher) noexcept {
  return std::ranges::find(kCipherNames, cipher, &decltype(kCipherNames)::value_type::first)
      ->second;
}

}  // namespace ostrak
