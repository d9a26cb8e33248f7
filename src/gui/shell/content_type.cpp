/*
 * Picks the content type of a page file from the extension of its last path segment, matched
 * against a fixed table with ASCII letter case ignored; anything unmatched is served as
 * octet-stream.
 */
#include "gui/shell/content_type.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace veltrane::gui::shell {
namespace {

// Text types carry their character set: the page's build writes UTF-8.
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTypesByExtension = {{
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"txt", "text/plain; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/vnd.microsoft.icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"wasm", "application/wasm"},
}};

// Only A to Z are folded, so other bytes must match exactly; strings of different length are never
// equal.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return std::ranges::equal(a, b, {}, lower, lower);
}

}  // namespace

std::string_view content_type_for(std::string_view path) {
  // npos + 1 wraps to 0, so a path without "/" is taken whole. Only the last segment is searched,
  // so "/a.b/readme" has no extension. "/x/app.min.JS" gives "JS", which matches "js"; "file."
  // gives an empty extension, which matches nothing.
  const auto name = path.substr(path.find_last_of('/') + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string_view::npos) {
    const auto extension = name.substr(dot + 1);
    for (const auto& [known, type] : kTypesByExtension) {
      if (equal_ignoring_ascii_case(extension, known)) return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace veltrane::gui::shell
