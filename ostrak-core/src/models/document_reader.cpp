#include "ostrak/document_reader.hpp"

#include "models/document_records.hpp"
#include "models/json_reader.hpp"

namespace ostrak {
namespace {

std::expected<OstrakDoc, JsonFailure> read_document(ByteView json, json::Utf8Check check) {
  json::Reader reader(json, check);
  auto document = json::deserialize_ostrak_doc(reader);
  if (!document || !reader.finish()) return json::kReadFailed;
  return document;
}

}  // namespace

std::expected<OstrakDoc, JsonFailure> read_document_from_bytes(ByteView json) {
  return read_document(json, json::Utf8Check::Required);
}

std::expected<OstrakDoc, JsonFailure> read_document_from_text(std::string_view json) {
  return read_document(as_bytes(json), json::Utf8Check::AlreadyValid);
}

}  // namespace ostrak
