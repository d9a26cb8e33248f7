#include "models/document_records.hpp"

#include "models/record_form.hpp"

#include <string>
#include <vector>

namespace ostrak::json {
namespace {

Result<std::vector<std::string>> read_string_list(Reader& reader) {
  const auto container = reader.begin_container();
  if (!container || *container != Container::Array) return kReadFailed;
  std::vector<std::string> list;
  for (bool first = true;; first = false) {
    const auto more = reader.next_element(first);
    if (!more) return kReadFailed;
    if (!*more) return list;
    auto entry = reader.read_string();
    if (!entry) return kReadFailed;
    list.push_back(std::move(*entry));
  }
}

constexpr std::array kPbkdfConfigFields{
    field<&PbkdfConfig::algorithm, &Reader::read_string>("algorithm"),
    field<&PbkdfConfig::rounds, &Reader::read_u32>("rounds"),
    field<&PbkdfConfig::memory_cost, read_optional<&Reader::read_u32>>("memoryCost"),
    field<&PbkdfConfig::parallelism, read_optional<&Reader::read_u32>>("parallelism"),
};

constexpr std::array kDwixConfigFields{
    field<&DwixConfig::me, read_optional<&Reader::read_string>>("me"),
    field<&DwixConfig::recipient, &Reader::read_string>("recipient"),
};

Result<PbkdfConfig> deserialize_pbkdf_config(Reader& reader) {
  return read_record(reader, kPbkdfConfigFields);
}

Result<DwixConfig> deserialize_dwix_config(Reader& reader) {
  return read_record(reader, kDwixConfigFields);
}

Result<std::optional<PbkdfConfig>> deserialize_optional_pbkdf_config(Reader& reader) {
  return read_optional<deserialize_pbkdf_config>(reader);
}

Result<std::optional<DwixConfig>> deserialize_optional_dwix_config(Reader& reader) {
  return read_optional<deserialize_dwix_config>(reader);
}

constexpr std::array kOstrakDocFields{
    field<&OstrakDoc::version, &Reader::read_string>("version"),
    field<&OstrakDoc::file_name, &Reader::read_string>("fileName"),
    field<&OstrakDoc::cipher_algo, &Reader::read_string>("cipherAlgo"),
    field<&OstrakDoc::pbkdf, deserialize_optional_pbkdf_config>("pbkdf"),
    field<&OstrakDoc::salt, read_optional<&Reader::read_string>>("salt"),
    field<&OstrakDoc::key_nonce, &Reader::read_string>("keyNonce"),
    field<&OstrakDoc::key_tag, &Reader::read_string>("keyTag"),
    field<&OstrakDoc::content, &Reader::read_string>("content"),
    field<&OstrakDoc::encryption_mode, &Reader::read_string>("encryptionMode"),
    field<&OstrakDoc::dwix, deserialize_optional_dwix_config>("dwix"),
    field<&OstrakDoc::streaming_mode, read_optional<&Reader::read_bool>>("streamingMode"),
    field<&OstrakDoc::chunk_size, read_optional<&Reader::read_i32>>("chunkSize"),
    field<&OstrakDoc::chunk_tags, read_optional<read_string_list>>("chunkTags"),
};

}  // namespace

Result<OstrakDoc> deserialize_ostrak_doc(Reader& reader) {
  return read_record(reader, kOstrakDocFields);
}

}  // namespace ostrak::json
