// Writing an entry's data to its file.
#pragma once

#include <expected>
#include <filesystem>

#include "ostrak/error.hpp"
#include "zip/entry_reader.hpp"

namespace ostrak::zip {

// Creates (or truncates) `target` and copies the entry's data into it, decoding the next
// piece while the last one is written. Every failure is Io; a partial file stays where it is,
// and no thread outlives the call.
std::expected<void, OstrakError> copy_entry_to_file(EntryReader& reader,
                                                    const std::filesystem::path& target);

}  // namespace ostrak::zip
