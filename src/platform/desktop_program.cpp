#include "platform/desktop_program.hpp"

#include <unistd.h>

#include <cerrno>

namespace veltrane::platform {

std::expected<std::filesystem::path, std::error_code> desktop_program_path(
    const std::filesystem::path& self) {
  std::error_code failure;
  // The executable itself, not the name it was started by, which may be a link or bare.
  const auto executable = std::filesystem::read_symlink(self, failure);
  if (failure) return std::unexpected(failure);
  return executable.parent_path() / "../libexec/vizaraze-vizedo/vizaraze-vizedo-desktop";
}

DesktopStartFailure exec_desktop_program(char** argv) {
  const std::filesystem::path self = "/proc/self/exe";
  const auto program = desktop_program_path(self);
  if (!program) return {self, program.error()};
  ::execv(program->c_str(), argv);
  return {*program, {errno, std::system_category()}};
}

}  // namespace veltrane::platform
