// The fresh folder that one extraction works in.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace ostrak::zip {

// A new random version-4 UUID in its lower-case 36-character form.
std::string random_uuid();

// Creates the folder, open to its owner only (it lies in a temporary folder that all users
// share), together with any missing folder above it.
std::expected<void, std::error_code> create_work_folder(const std::filesystem::path& folder);

// Deletes the folder with everything in it; whether that succeeds is not reported.
void remove_work_folder(const std::filesystem::path& folder) noexcept;

}  // namespace ostrak::zip
