#include "streaming_header.hpp"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testkit {
namespace {

std::string_view after(std::string_view text, std::string_view marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string_view::npos) {
    throw std::runtime_error("streaming header without " + std::string(marker));
  }
  return text.substr(at + marker.size());
}

std::string string_value(std::string_view header, std::string_view key) {
  const std::string_view rest = after(header, "\"" + std::string(key) + "\":\"");
  return std::string(rest.substr(0, rest.find('"')));
}

}  // namespace

ostrak::OstrakDoc streaming_fields(std::string_view header) {
  ostrak::OstrakDoc document;
  document.cipher_algo = string_value(header, "cipherAlgo");
  document.key_nonce = string_value(header, "keyNonce");
  std::string_view list = after(header, "\"chunkTags\":[");
  list = list.substr(0, list.find(']'));
  std::vector<std::string> tags;
  for (std::size_t quote = list.find('"'); quote != std::string_view::npos;) {
    const std::size_t close = list.find('"', quote + 1);
    tags.emplace_back(list.substr(quote + 1, close - quote - 1));
    quote = list.find('"', close + 1);
  }
  document.chunk_tags = std::move(tags);
  return document;
}

StreamingHeader read_streaming_header(const std::filesystem::path& path, std::uint64_t body_size) {
  const std::uint64_t header_end = std::filesystem::file_size(path) - body_size;
  std::string header(header_end, '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(header.data(), static_cast<std::streamsize>(header.size()));
  if (!in) throw std::runtime_error("reading a streaming header");
  return {streaming_fields(header), header_end};
}

}  // namespace testkit
