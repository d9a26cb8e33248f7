// The ZIP container: a .zip holding exactly one .cry document.
#pragma once

#include <expected>
#include <filesystem>

#include "ostrak/error.hpp"

namespace ostrak {

// Whether the file starts with the local-file-header signature.
std::expected<bool, OstrakError> is_zip_file(const std::filesystem::path& path);

// Extracts the archive's one .cry entry into a new folder under `temp_base` and returns its
// path: Io, InvalidEncryptedFileFormat or FileSizeTooBig.
std::expected<std::filesystem::path, OstrakError> extract_document_from_zip(
    const std::filesystem::path& zip_path, const std::filesystem::path& temp_base);

}  // namespace ostrak
