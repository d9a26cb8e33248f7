// The command line's lines on standard output.
#pragma once

#include <string>
#include <string_view>

#include "cli/terminal_text.hpp"
#include "platform/console.hpp"

namespace veltrane::cli {

// One line, ended by one line break. A missing or closed standard output drops it. On a
// terminal its control characters are shown as escapes.
inline void print_line(std::string_view text) {
  platform::write_stdout(for_destination(text, standard_output_destination()) + "\n");
}

}  // namespace veltrane::cli
