// Reading a command's named arguments from the object the page sent. Each one is looked up by
// its exact key and must have its declared JSON type: nothing is converted, and keys that the
// command does not declare are ignored. A refusal is the text that rejects the call; it names
// the argument and the command.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "gui/shell/app_command.hpp"
#include "ostrak/secret.hpp"

namespace veltrane::gui {

class CommandArguments {
 public:
  // The arguments of `command`: `object` is the call's arguments object, parsed once by the
  // shell, and must outlive this reader.
  CommandArguments(std::string_view command, const shell::Arguments& object)
      : command_(command), object_(object) {}

  // A JSON string; a missing key and every other type are refused.
  std::expected<std::string, std::string> string(std::string_view key) const;

  // A JSON string that stands for a path, as platform/path_text writes paths for the page;
  // a missing key and every other type are refused.
  std::expected<std::string, std::string> path(std::string_view key) const;

  // The same for a text that must stay in wiped memory, such as a password.
  std::expected<ostrak::SecretText, std::string> secret_string(std::string_view key) const;

  // A JSON string, or none for a missing key or null; every other type is refused.
  std::expected<std::optional<std::string>, std::string> optional_string(
      std::string_view key) const;

 private:
  std::expected<const ostrak::SecretText*, std::string> string_member(std::string_view key) const;
  std::string refusal(std::string_view key, std::string_view reason) const;

  std::string_view command_;
  const shell::Arguments& object_;
};

}  // namespace veltrane::gui
