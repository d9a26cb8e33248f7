// TEMPORARY: a local stand-in for the user's temporary directory until the shared one lands.
#pragma once

#include <expected>
#include <filesystem>
#include <system_error>

namespace veltrane::gui::standin {

std::expected<std::filesystem::path, std::error_code> user_temp_directory();

}  // namespace veltrane::gui::standin
