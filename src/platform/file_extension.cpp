#include "platform/file_extension.hpp"

#include "platform/unicode_text.hpp"

namespace veltrane::platform {
namespace {

// The last component that names something, or empty: "a/b.cry/" and "a/b.cry/." both end
// in "b.cry".
std::string_view final_component(std::string_view path) {
  while (!path.empty()) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view component =
        slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!component.empty() && component != ".") return component;
    if (slash == std::string_view::npos) break;
    path = path.substr(0, slash);
  }
  return {};
}

}  // namespace

std::string lowercase_extension(std::string_view input) {
  const std::string_view name = final_component(input);
  if (name == "..") return {};
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return to_lower_full(name.substr(dot + 1));
}

}  // namespace veltrane::platform
