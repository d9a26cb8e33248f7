#include "zip/work_folder.hpp"

#include <uuid/uuid.h>

#include "ostrak/detail/posix.hpp"

namespace ostrak::zip {

std::string random_uuid() {
  uuid_t uuid;
  uuid_generate_random(uuid);
  char text[37];
  uuid_unparse_lower(uuid, text);
  return text;
}

std::expected<void, std::error_code> create_work_folder(const std::filesystem::path& folder) {
  std::error_code failure;
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), failure);
  if (failure) return std::unexpected(failure);
  // Made with its final mode, never widened for a moment.
  return detail::posix::make_folder(folder.c_str(), 0700);
}

void remove_work_folder(const std::filesystem::path& folder) noexcept {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace ostrak::zip
