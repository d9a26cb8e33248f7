// The summary of a document that `get_file_info` answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gui/commands/record_json.hpp"

namespace veltrane::gui {

// Members in the order of the JSON keys.
struct FileInfoResult {
  std::string version;
  std::string cipher_algo;
  std::string encryption_mode;
  std::optional<std::string> kdf_algo;  // null when the document has no `pbkdf`
  std::string file_name;
  bool is_streaming = false;
  std::optional<std::uint64_t> chunk_count;  // null when the document has no `chunkTags`
  std::uint64_t encrypted_size = 0;          // an estimate of the ciphertext's size in bytes
  bool supports_certificate = false;
};

// The JSON form: the keys above in their order, nulls written.
OrderedJson file_info_result_to_json(const FileInfoResult& result);

}  // namespace veltrane::gui
