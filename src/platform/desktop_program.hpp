// The desktop application runs as a program of its own, so that a command-line run never
// loads the window system's libraries (over a hundred of them, some 50 MiB resident).
#pragma once

#include <filesystem>
#include <system_error>

namespace veltrane::platform {

// Where the desktop program lies: beside this executable, under
// ../libexec/vizaraze-vizedo/, in the build tree as where it is installed.
std::filesystem::path desktop_program_path();

// Replaces this process with the desktop program, keeping its arguments, environment and
// process id (so that whoever started it, a test driver included, still sees it). Returns
// only when that fails.
std::error_code exec_desktop_program(char** argv);

}  // namespace veltrane::platform
