// The password within a line read from the terminal.
#pragma once

#include <expected>
#include <string>
#include <system_error>

namespace veltrane::cli {

// The line must end with "\n" or "\r\n", which is removed, and be valid UTF-8. Only the text
// after the last Ctrl-U (0x15) remains, since Ctrl-U erases what was typed before it.
std::expected<std::string, std::error_code> password_from_line(std::string line);

}  // namespace veltrane::cli
