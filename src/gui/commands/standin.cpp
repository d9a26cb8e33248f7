// TEMPORARY: see standin.hpp.
#include "gui/commands/standin.hpp"

#include <cstdlib>

namespace veltrane::gui::standin {

std::expected<std::filesystem::path, std::error_code> user_temp_directory() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir == nullptr || *tmpdir == '\0') return std::filesystem::path("/tmp");
  return std::filesystem::path(tmpdir);
}

}  // namespace veltrane::gui::standin
