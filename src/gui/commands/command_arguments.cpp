#include "gui/commands/command_arguments.hpp"

#include "platform/path_text.hpp"

namespace veltrane::gui {
namespace {

using shell::Arguments;

const Arguments* member(const Arguments& object, std::string_view key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::expected<const ostrak::SecretText*, std::string> CommandArguments::string_member(
    std::string_view key) const {
  const Arguments* value = member(object_, key);
  if (value == nullptr) return std::unexpected(refusal(key, "missing"));
  if (!value->is_string()) {
    return std::unexpected(
        refusal(key, std::string("expected a string, got ") + value->type_name()));
  }
  return value->get_ptr<const ostrak::SecretText*>();
}

std::expected<std::string, std::string> CommandArguments::string(std::string_view key) const {
  const auto text = string_member(key);
  if (!text) return std::unexpected(text.error());
  return std::string(**text);
}

std::expected<ostrak::SecretText, std::string> CommandArguments::secret_string(
    std::string_view key) const {
  const auto text = string_member(key);
  if (!text) return std::unexpected(text.error());
  return **text;
}

std::expected<std::string, std::string> CommandArguments::path(std::string_view key) const {
  const auto text = string(key);
  if (!text) return text;
  return platform::path_from_text(*text);
}

std::expected<std::optional<std::string>, std::string> CommandArguments::optional_string(
    std::string_view key) const {
  const Arguments* value = member(object_, key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) {
    return std::unexpected(
        refusal(key, std::string("expected a string or null, got ") + value->type_name()));
  }
  return std::string(value->get_ref<const ostrak::SecretText&>());
}

std::string CommandArguments::refusal(std::string_view key, std::string_view reason) const {
  return "invalid argument `" + std::string(key) + "` for command `" + std::string(command_) +
         "`: " + std::string(reason);
}

}  // namespace veltrane::gui
