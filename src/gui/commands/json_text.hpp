// Result records as the page receives them: compact JSON with the keys in the order given.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace veltrane::gui {

using OrderedJson = nlohmann::ordered_json;

// Compact text with standard escaping; characters other than the escaped ones stay UTF-8.
// A byte sequence that is not UTF-8 is written as U+FFFD rather than failing the reply.
std::string compact_json_text(const OrderedJson& value);

// An optional member: its value, or null when it has none.
template <class T>
OrderedJson value_or_null(const std::optional<T>& value) {
  return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

}  // namespace veltrane::gui
