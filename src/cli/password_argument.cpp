#include "cli/password_argument.hpp"

#include <string_view>
#include <variant>

#include "ostrak/secret.hpp"

namespace veltrane::cli {
namespace {

constexpr std::string_view kLongOption = "--password";
constexpr std::string_view kLongWithValue = "--password=";

bool is_short_group(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && arg[1] != '-';
}

// Wipes arg[from…] when that text is the password.
void wipe_value_at(char* arg, std::size_t from, std::string_view password) {
  if (std::string_view(arg).substr(from) == password) {
    ostrak::wipe_memory(arg + from, password.size());
  }
}

}  // namespace

void wipe_password_argument(const Cli& command, int argc, char** argv) {
  const auto* decrypt = std::get_if<DecryptArgs>(&command);
  if (decrypt == nullptr || !decrypt->password) return;
  const std::string_view password = *decrypt->password;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") return;
    const bool takes_next = arg == kLongOption || (is_short_group(arg) && arg.back() == 'p');
    if (takes_next && i + 1 < argc) {
      wipe_value_at(argv[++i], 0, password);
    } else if (arg.starts_with(kLongWithValue)) {
      wipe_value_at(argv[i], kLongWithValue.size(), password);
    } else if (is_short_group(arg)) {
      if (const std::size_t p = arg.find('p'); p != std::string_view::npos) {
        wipe_value_at(argv[i], p + 1, password);
      }
    }
  }
}

}  // namespace veltrane::cli
