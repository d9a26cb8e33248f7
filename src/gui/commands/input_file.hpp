// What both commands check of the path that the page sent, before opening anything.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "ostrak/error.hpp"

namespace veltrane::gui {

// Whether the metadata of `path` can be queried, links followed: false for a missing file,
// a name the system refuses (a NUL byte in it too) or a folder that may not be searched.
// A folder is there.
bool input_is_there(std::string_view path);

// Whether the name says ZIP archive: the extension of the last component, with full Unicode
// lower-casing, is "zip" (.ZIP and .Zip too). The contents are not looked at.
bool named_as_zip(std::string_view path);

// The .cry to load for the input at `path`: the input itself, whatever its extension, unless
// it is named as a ZIP archive; then the archive's one .cry, taken out into a new folder under
// the user's temporary directory, where it stays. Fails only with the core's error from the
// archive.
std::expected<std::filesystem::path, ostrak::OstrakError> document_path_of(const std::string& path);

}  // namespace veltrane::gui
