// Writing an entry's data to its file.
#pragma once

#include <expected>
#include <filesystem>

#include "ostrak/error.hpp"
#include "zip/entry_reader.hpp"

namespace ostrak::zip {

// Creates (or truncates) `target` and copies the entry's data into it through one 8 KiB
// buffer. Every failure is Io; a partial file stays where it is.
std::expected<void, OstrakError> copy_entry_to_file(EntryReader& reader,
                                                    const std::filesystem::path& target);

}  // namespace ostrak::zip
