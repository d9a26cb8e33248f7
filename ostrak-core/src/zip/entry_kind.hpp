// What an entry is to the container: a folder, a link, a file, the document.
#pragma once

#include "zip/central_directory.hpp"

namespace ostrak::zip {

// A name ending in "/" or "\".
bool is_directory_entry(const ZipEntry& entry) noexcept;

// Made on Unix, with a mode whose link bits (0xA000) are both set.
bool is_link_entry(const ZipEntry& entry) noexcept;

// Neither a folder nor a link.
bool is_file_entry(const ZipEntry& entry) noexcept;

// A file entry whose name, lower-cased by the full Unicode rules, ends in ".cry".
bool is_document_entry(const ZipEntry& entry);

}  // namespace ostrak::zip
