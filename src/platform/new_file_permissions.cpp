#include "platform/new_file_permissions.hpp"

#include <fstream>
#include <string>

namespace veltrane::platform {
namespace {

constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kCommonUmask = 022;  // where the kernel does not report the umask

mode_t process_umask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Umask:")) {
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
    }
  }
  return kCommonUmask;
}

}  // namespace

mode_t new_file_permissions() {
  return kNewFileMode & ~process_umask();
}

}  // namespace veltrane::platform
