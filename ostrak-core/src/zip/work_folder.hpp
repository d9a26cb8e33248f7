// The fresh folder that one extraction works in.
#pragma once

#include <filesystem>
#include <string>

namespace ostrak::zip {

// A new random version-4 UUID in its lower-case 36-character form.
std::string random_uuid();

// Deletes the folder with everything in it; whether that succeeds is not reported.
void remove_work_folder(const std::filesystem::path& folder) noexcept;

}  // namespace ostrak::zip
