#include "gui/commands/file_info_result.hpp"

#include "gui/commands/record_json.hpp"

namespace veltrane::gui {

OrderedJson file_info_result_to_json(const FileInfoResult& result) {
  return OrderedJson{
      {"version", result.version},
      {"cipher_algo", result.cipher_algo},
      {"encryption_mode", result.encryption_mode},
      {"kdf_algo", value_or_null(result.kdf_algo)},
      {"file_name", result.file_name},
      {"is_streaming", result.is_streaming},
      {"chunk_count", value_or_null(result.chunk_count)},
      {"encrypted_size", result.encrypted_size},
      {"supports_certificate", result.supports_certificate},
  };
}

}  // namespace veltrane::gui
