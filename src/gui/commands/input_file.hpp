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

// Takes the archive's one .cry out into a new folder under the user's temporary directory,
// where it stays; its path, or the core's error.
std::expected<std::filesystem::path, ostrak::OstrakError> extract_document_to_temporary(
    const std::string& zip_path);

}  // namespace veltrane::gui
