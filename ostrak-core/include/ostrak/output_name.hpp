// The name a front end gives its output after a document's `fileName`.
#pragma once

#include <string>
#include <string_view>

namespace ostrak {

// The name part of `file_name`: the text after its last "/" or "\" (all of it when it has
// neither), less a leading drive designator (one letter and a colon). It may be empty, "."
// or "..": each front end has its own rule for those.
std::string output_name_from_file_name(std::string_view file_name);

// Whether `name` can name a file here. A NUL byte ends every path the system is given, so a
// name holding one would write another file than the one it reports.
bool can_name_a_file(std::string_view name) noexcept;

}  // namespace ostrak
