// The user's temporary folder, where a .zip's document is extracted.
#pragma once

#include <expected>
#include <filesystem>
#include <system_error>

namespace veltrane::platform {

// The first of TMPDIR, TMP, TEMP and TEMPDIR that is set to something, or /tmp. A variable
// set to nothing counts as unset, as it does for the C library and the common tools. A named
// folder that is missing fails with the system's error, and one that is no folder with
// std::errc::not_a_directory.
std::expected<std::filesystem::path, std::error_code> user_temporary_folder();

}  // namespace veltrane::platform
