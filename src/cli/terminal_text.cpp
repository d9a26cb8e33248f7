#include "cli/terminal_text.hpp"

#include <fmt/format.h>

#include "platform/console.hpp"

namespace veltrane::cli {
namespace {

bool is_c0_or_delete(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// C1 controls are U+0080 to U+009F, which UTF-8 writes as C2 80 to C2 9F.
bool starts_c1(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

}  // namespace

std::string for_destination(std::string_view text, Destination destination) {
  if (destination == Destination::Other) return std::string(text);
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (is_c0_or_delete(byte)) {
      shown += fmt::format("\\u{:04X}", byte);
    } else if (starts_c1(text, at)) {
      shown += fmt::format("\\u{:04X}", static_cast<unsigned char>(text[++at]));
    } else {
      shown += text[at];
    }
  }
  return shown;
}

Destination standard_output_destination() noexcept {
  return platform::stdout_is_terminal() ? Destination::Terminal : Destination::Other;
}

Destination standard_error_destination() noexcept {
  return platform::stderr_is_terminal() ? Destination::Terminal : Destination::Other;
}

}  // namespace veltrane::cli
