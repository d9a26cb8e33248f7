// Reading a command's named arguments from the object the page sent. Each one is looked up by
// its exact key and must have its declared JSON type: nothing is converted, and keys that the
// command does not declare are ignored. A refusal is the text that rejects the call; it names
// the argument and the command.
#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane::gui {

class CommandArguments {
 public:
  // The arguments of `command` from their JSON text, which must hold one object.
  static std::expected<CommandArguments, std::string> parse(std::string_view command,
                                                            std::string_view text);

  // A JSON string; a missing key and every other type are refused.
  std::expected<std::string, std::string> string(std::string_view key) const;

  // A JSON string that stands for a path, as platform/path_text writes paths for the page;
  // a missing key and every other type are refused.
  std::expected<std::string, std::string> path(std::string_view key) const;

  // A JSON string, or none for a missing key or null; every other type is refused.
  std::expected<std::optional<std::string>, std::string> optional_string(
      std::string_view key) const;

 private:
  CommandArguments(std::string_view command, nlohmann::json object)
      : command_(command), object_(std::move(object)) {}

  std::string refusal(std::string_view key, std::string_view reason) const;

  std::string command_;
  nlohmann::json object_;
};

}  // namespace veltrane::gui
