#include "gui/commands/input_file.hpp"

#include <string>

#include "ostrak/detail/posix.hpp"
#include "ostrak/zip.hpp"
#include "platform/file_extension.hpp"
#include "platform/temporary_folder.hpp"

namespace veltrane::gui {

bool input_is_there(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return false;
  namespace posix = ostrak::detail::posix;
  return posix::file_status(std::string(path).c_str(), posix::Links::Follow).has_value();
}

bool named_as_zip(std::string_view path) {
  // An extension that is not UTF-8 comes back with replacement characters, so never "zip".
  return platform::lowercase_extension(path) == "zip";
}

std::expected<std::filesystem::path, ostrak::OstrakError> document_path_of(
    const std::string& path) {
  if (!named_as_zip(path)) return std::filesystem::path(path);
  const auto temporary = platform::user_temporary_folder();
  if (!temporary) return std::unexpected(ostrak::from_io_error(temporary.error()));
  return ostrak::extract_document_from_zip(path, *temporary);
}

}  // namespace veltrane::gui
