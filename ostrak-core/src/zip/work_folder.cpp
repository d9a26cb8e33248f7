#include "zip/work_folder.hpp"

#include <uuid/uuid.h>

#include <system_error>

namespace ostrak::zip {

std::string random_uuid() {
  uuid_t uuid;
  uuid_generate_random(uuid);
  char text[37];
  uuid_unparse_lower(uuid, text);
  return text;
}

void remove_work_folder(const std::filesystem::path& folder) noexcept {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace ostrak::zip
