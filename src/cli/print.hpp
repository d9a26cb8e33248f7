// The command line's lines on standard output.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.hpp"

namespace veltrane::cli {

// One line, ended by one line break. A missing or closed standard output drops it.
inline void print_line(std::string_view text) {
  platform::write_stdout(std::string(text) + "\n");
}

}  // namespace veltrane::cli
