// Writing an entry's data to its file.
#pragma once

#include <expected>
#include <filesystem>

#include "ostrak/error.hpp"
#include "zip/decoder.hpp"
#include "zip/entry_reader.hpp"

namespace ostrak::zip {

// What the writer thread of a copy is called in the system's listings.
inline constexpr const char* kEntryWriterThreadName = "entry writer";

// Creates (or truncates) `target` and copies the entry's data into it, written as `writing`
// says: by the decoding thread in pieces of 256 KiB, or by a writer thread in pieces of
// 512 KiB while the next one is decoded. Every failure is Io; a partial file stays where it
// is, and no thread outlives the call.
std::expected<void, OstrakError> copy_entry_to_file(EntryReader& reader,
                                                    const std::filesystem::path& target,
                                                    Writing writing);

}  // namespace ostrak::zip
