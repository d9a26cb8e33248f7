// The desktop application runs as a program of its own, so that a command-line run never
// loads the window system's libraries (over a hundred of them, some 50 MiB resident).
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace veltrane::platform {

// Where the desktop program lies: beside the executable that `self` links to, under
// ../libexec/vizaraze-vizedo/, in the build tree as where it is installed. Fails when the link
// cannot be read (no /proc): a path made up without it would lead wherever the working
// folder leads.
std::expected<std::filesystem::path, std::error_code> desktop_program_path(
    const std::filesystem::path& self = "/proc/self/exe");

struct DesktopStartFailure {
  std::filesystem::path path;  // what could not be read or run
  std::error_code error;
};

// Replaces this process with the desktop program, keeping its arguments, environment and
// process id (so that whoever started it, a test driver included, still sees it). Returns
// only when that fails.
DesktopStartFailure exec_desktop_program(char** argv);

}  // namespace veltrane::platform
