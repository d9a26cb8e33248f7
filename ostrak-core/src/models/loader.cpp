// Loading a .cry file: the JSON prefix that the header scan finds, or else the whole file.
#include "ostrak/loader.hpp"

#include "failure.hpp"
#include "models/load_limits.hpp"
#include "models/source_reading.hpp"
#include "ostrak/document_reader.hpp"
#include "ostrak/file_source.hpp"
#include "ostrak/utf8.hpp"

namespace ostrak {
namespace {

std::expected<OstrakDoc, OstrakError> parsed(std::expected<OstrakDoc, JsonFailure> document) {
  if (!document) return std::unexpected(from_json_error(document.error()));
  return std::move(*document);
}

// The first `header_end` bytes hold the whole JSON; whatever follows is never parsed.
std::expected<OstrakDoc, OstrakError> load_prefix(FileSource& file, std::uint64_t header_end) {
  if (auto rewound = rewind(file); !rewound) return std::unexpected(rewound.error());
  Bytes prefix(static_cast<std::size_t>(header_end));
  if (auto filled = read_exact(file, prefix); !filled) return std::unexpected(filled.error());
  return parsed(read_document_from_bytes(prefix));
}

// The JSON did not close within the scan window: the whole file must be the document.
std::expected<OstrakDoc, OstrakError> load_whole(FileSource& file) {
  const auto size = file.size();
  if (!size) return fail_io(size.error());
  if (*size > kWholeFileLimit) {
    return fail(ErrorKind::InvalidEncryptedFileFormat);
  }
  if (auto rewound = rewind(file); !rewound) return std::unexpected(rewound.error());
  const auto text = read_to_end(file, *size, kWholeFileLimit);
  if (!text) return std::unexpected(text.error());
  if (!utf8::is_valid(as_bytes(*text))) {
    return fail_io("stream did not contain valid UTF-8");
  }
  return parsed(read_document_from_text(*text));
}

}  // namespace

std::expected<OstrakDoc, OstrakError> load_document(const std::filesystem::path& path) {
  auto file = FileSource::open(path);
  if (!file) return fail_io(file.error());
  const auto header_end = find_json_end(*file);
  if (!header_end) return std::unexpected(header_end.error());
  return *header_end ? load_prefix(*file, **header_end) : load_whole(*file);
}

}  // namespace ostrak
