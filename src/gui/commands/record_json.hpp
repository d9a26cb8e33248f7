// Result records in JSON form, keys in the order given; the shell writes them as compact text.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace veltrane::gui {

using OrderedJson = nlohmann::ordered_json;

// An optional member: its value, or null when it has none.
template <class T>
OrderedJson value_or_null(const std::optional<T>& value) {
  return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

}  // namespace veltrane::gui
