// What `decrypt_file` answers: the file written, or why nothing was.
#pragma once

#include <optional>
#include <string>

#include "gui/commands/record_json.hpp"

namespace veltrane::gui {

// Members in the order of the JSON keys.
struct DecryptResult {
  bool success = false;
  std::string output_path;  // the whole plaintext's file; empty on failure
  std::string file_name;    // the document's `fileName` as stored; empty before it is loaded
  std::optional<std::string> error_key;  // an "OSTRAK_ERROR_…" code on failure
  std::optional<std::string> error_message;
};

// The JSON form: the keys above in their order, nulls written.
OrderedJson decrypt_result_to_json(const DecryptResult& result);

}  // namespace veltrane::gui
