#include "zip/entry_path.hpp"

#include <algorithm>
#include <string>

namespace ostrak::zip {
namespace {

bool is_separator(char c) noexcept {
  return c == '/' || c == '\\';
}

bool is_ascii_letter(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool has_prefix(std::string_view name) noexcept {
  const bool rooted = !name.empty() && is_separator(name.front());
  const bool drive = name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':';
  return rooted || drive;
}

}  // namespace

bool is_contained_name(std::string_view name) {
  if (has_prefix(name) || name.find('\0') != std::string_view::npos) return false;
  long depth = 0;
  while (!name.empty()) {
    const auto end = std::find_if(name.begin(), name.end(), is_separator);
    const std::string_view component(name.begin(), end);
    if (component == "..") {
      if (--depth < 0) return false;
    } else if (!component.empty() && component != ".") {
      ++depth;
    }
    name.remove_prefix(std::min(name.size(), component.size() + 1));
  }
  return true;
}

std::filesystem::path join_entry_name(const std::filesystem::path& folder, std::string_view name) {
  std::string relative(name);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return folder / relative;
}

bool starts_with_folder(const std::filesystem::path& path, const std::filesystem::path& root) {
  return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

}  // namespace ostrak::zip
