#include "ostrak/output_name.hpp"

namespace ostrak {
namespace {

bool is_ascii_letter(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string output_name_from_file_name(std::string_view file_name) {
  if (const std::size_t separator = file_name.find_last_of("/\\");
      separator != std::string_view::npos) {
    file_name.remove_prefix(separator + 1);
  }
  if (file_name.size() >= 2 && is_ascii_letter(file_name[0]) && file_name[1] == ':') {
    file_name.remove_prefix(2);
  }
  return std::string(file_name);
}

bool can_name_a_file(std::string_view name) noexcept {
  return name.find('\0') == std::string_view::npos;
}

}  // namespace ostrak
