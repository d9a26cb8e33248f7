// Text on its way to a terminal. A document's own texts (its file name, version, algorithm
// and mode names, the names in an archive) could carry control characters that retitle the
// window, hide text or write the clipboard; on a terminal each one is shown as an escape.
#pragma once

#include <string>
#include <string_view>

namespace veltrane::cli {

// Where a text is written: a terminal, or anything else (a pipe, a file), which gets the
// bytes exactly as they are.
enum class Destination { Terminal, Other };

// Every C0 control, DEL and C1 control (U+0080 to U+009F) written as "\u001B" and the like
// for a terminal; anything else, and every byte for another destination, unchanged.
std::string for_destination(std::string_view text, Destination destination);

// Where standard output and standard error lead.
Destination standard_output_destination() noexcept;
Destination standard_error_destination() noexcept;

}  // namespace veltrane::cli
