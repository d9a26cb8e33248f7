#include "platform/temporary_folder.hpp"

#include <stdlib.h>

#include <array>

namespace veltrane::platform {
namespace {

constexpr std::array kVariables{"TMPDIR", "TMP", "TEMP", "TEMPDIR"};
constexpr const char* kSystemFolder = "/tmp";

std::filesystem::path named_folder() {
  for (const char* variable : kVariables) {
    // secure_getenv: a set-user-ID program does not take the folder from its caller.
    const char* value = ::secure_getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return kSystemFolder;
}

}  // namespace

std::expected<std::filesystem::path, std::error_code> user_temporary_folder() {
  std::filesystem::path folder = named_folder();
  std::error_code failure;
  if (std::filesystem::is_directory(folder, failure)) return folder;
  if (!failure) failure = std::make_error_code(std::errc::not_a_directory);
  return std::unexpected(failure);
}

}  // namespace veltrane::platform
