// Which entry is the document: the container's only question about an entry's kind.
#pragma once

#include "zip/central_directory.hpp"

namespace ostrak::zip {

// A file entry (neither a folder, whose name ends in "/" or "\", nor a link made on Unix)
// whose name, lower-cased by the full Unicode rules, ends in ".cry".
bool is_document_entry(const ZipEntry& entry);

}  // namespace ostrak::zip
