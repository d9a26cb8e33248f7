#include "gui/commands/command_arguments.hpp"

#include "platform/path_text.hpp"

namespace veltrane::gui {
namespace {

using nlohmann::json;

const json* member(const json& object, std::string_view key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::expected<CommandArguments, std::string> CommandArguments::parse(std::string_view command,
                                                                     std::string_view text) {
  json object = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!object.is_object()) {
    return std::unexpected("invalid arguments for command `" + std::string(command) +
                           "`: expected a JSON object");
  }
  return CommandArguments(command, std::move(object));
}

std::expected<std::string, std::string> CommandArguments::string(std::string_view key) const {
  const json* value = member(object_, key);
  if (value == nullptr) return std::unexpected(refusal(key, "missing"));
  if (!value->is_string()) {
    return std::unexpected(
        refusal(key, std::string("expected a string, got ") + value->type_name()));
  }
  return value->get<std::string>();
}

std::expected<std::string, std::string> CommandArguments::path(std::string_view key) const {
  const auto text = string(key);
  if (!text) return text;
  return platform::path_from_text(*text);
}

std::expected<std::optional<std::string>, std::string> CommandArguments::optional_string(
    std::string_view key) const {
  const json* value = member(object_, key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) {
    return std::unexpected(
        refusal(key, std::string("expected a string or null, got ") + value->type_name()));
  }
  return value->get<std::string>();
}

std::string CommandArguments::refusal(std::string_view key, std::string_view reason) const {
  return "invalid argument `" + std::string(key) + "` for command `" + command_ +
         "`: " + std::string(reason);
}

}  // namespace veltrane::gui
