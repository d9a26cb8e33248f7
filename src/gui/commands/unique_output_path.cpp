#include "gui/commands/unique_output_path.hpp"

#include <string>
#include <string_view>

#include "ostrak/detail/posix.hpp"
#include "ostrak/utf8.hpp"

namespace veltrane::gui {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStemWithoutName = "file";

bool is_utf8(std::string_view text) {
  return ostrak::utf8::is_valid(ostrak::as_bytes(text));
}

// The name split at its last "."; a name whose only "." is its first character, and "..",
// have no extension.
struct NameParts {
  std::string_view stem;
  std::string_view extension;
};

NameParts split_name(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (name == ".." || dot == std::string_view::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string numbered_name(std::string_view name, std::uint32_t index) {
  const NameParts parts = split_name(name);
  const bool has_stem = !parts.stem.empty() && parts.stem != "." && parts.stem != "..";
  std::string numbered(has_stem && is_utf8(parts.stem) ? parts.stem : kStemWithoutName);
  numbered += "-" + std::to_string(index);
  if (!parts.extension.empty() && is_utf8(parts.extension)) {
    numbered += ".";
    numbered += parts.extension;
  }
  return numbered;
}

// Anything under the name counts, a link that leads nowhere too: publishing never goes
// through a link, so such a name cannot be had.
bool name_taken(const fs::path& path) {
  namespace posix = ostrak::detail::posix;
  return posix::file_status(path.c_str(), posix::Links::Stay).has_value();
}

}  // namespace

fs::path output_candidate(const fs::path& chosen, std::uint32_t index) {
  if (index == 0) return chosen;
  const fs::path folder = chosen.has_parent_path() ? chosen.parent_path() : fs::path(".");
  return folder / numbered_name(chosen.filename().native(), index);
}

std::optional<FreeOutputName> unique_output_path(const fs::path& chosen, std::uint32_t first) {
  for (std::uint32_t index = first; index <= kMaxNumberedNames; ++index) {
    fs::path candidate = output_candidate(chosen, index);
    if (!name_taken(candidate)) return FreeOutputName{std::move(candidate), index};
  }
  return std::nullopt;
}

}  // namespace veltrane::gui
