#include "gui/commands/json_text.hpp"

namespace veltrane::gui {

std::string compact_json_text(const OrderedJson& value) {
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace veltrane::gui
