#include "gui/commands/decrypt_result.hpp"

#include "gui/commands/record_json.hpp"
#include "platform/path_text.hpp"

namespace veltrane::gui {

OrderedJson decrypt_result_to_json(const DecryptResult& result) {
  return OrderedJson{
      {"success", result.success},
      {"output_path", platform::path_to_text(result.output_path)},
      {"file_name", result.file_name},
      {"error_key", value_or_null(result.error_key)},
      {"error_message", value_or_null(result.error_message)},
  };
}

}  // namespace veltrane::gui
