// The output name that `decrypt` takes from a document's `fileName`.
#pragma once

#include <string>
#include <string_view>

namespace veltrane::cli {

// The name part only: the text after the last "/" or "\" (all of it when there is none),
// less a leading drive designator (one letter and a colon). May be empty, "." or "..".
std::string output_name_from_file_name(std::string_view file_name);

}  // namespace veltrane::cli
