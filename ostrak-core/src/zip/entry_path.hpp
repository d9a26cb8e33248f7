// Where an entry may land inside the work folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace ostrak::zip {

// A name that stays inside the folder it is joined to: no leading "/" or "\", no drive
// letter or other prefix, no NUL, and no ".." that climbs above the start ("/" and "\" both
// separate).
bool is_contained_name(std::string_view name);

// The folder joined with the name as stored, "\" read as a folder separator.
std::filesystem::path join_entry_name(const std::filesystem::path& folder, std::string_view name);

// Whether `path` begins, component by component, with `root`.
bool starts_with_folder(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace ostrak::zip
