#include "cli/password_line.hpp"

#include "ostrak/utf8.hpp"

namespace veltrane::cli {
namespace {

constexpr char kEraseLine = '\x15';

}  // namespace

std::expected<ostrak::SecretText, std::error_code> password_from_line(ostrak::SecretText line) {
  if (!line.ends_with('\n')) return std::unexpected(std::make_error_code(std::errc::io_error));
  line.pop_back();
  if (line.ends_with('\r')) line.pop_back();
  if (!ostrak::utf8::is_valid(ostrak::as_bytes(line))) {
    return std::unexpected(std::make_error_code(std::errc::illegal_byte_sequence));
  }
  if (const std::size_t erase = line.find_last_of(kEraseLine); erase != ostrak::SecretText::npos) {
    line.erase(0, erase + 1);
  }
  return line;
}

}  // namespace veltrane::cli
