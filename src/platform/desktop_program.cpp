#include "platform/desktop_program.hpp"

#include <unistd.h>

#include <cerrno>

namespace veltrane::platform {

std::filesystem::path desktop_program_path() {
  std::error_code ignored;
  // The executable itself, not the name it was started by, which may be a link or bare.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ignored);
  return self.parent_path() / "../libexec/vizaraze-vizedo/vizaraze-vizedo-desktop";
}

std::error_code exec_desktop_program(char** argv) {
  const auto program = desktop_program_path();
  ::execv(program.c_str(), argv);
  return {errno, std::system_category()};
}

}  // namespace veltrane::platform
