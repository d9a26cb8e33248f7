/*
 * Finds a page file in the embedded table by binary search and decompresses its Brotli stream into
 * a buffer of the recorded size.
 */
#include "gui/shell/page_files.hpp"

#include <brotli/decode.h>

#include <algorithm>

#include "gui/shell/content_type.hpp"
#include "gui/shell/settings.hpp"

namespace veltrane::gui::shell {

std::expected<PageFile, PageFileError> find_page_file(std::string_view path) {
  if (path == "/") path = kAppSettings.window.page;
  const auto files = embedded_page_files();
  // lower_bound relies on the table being sorted by path; the equality test after it rejects the
  // nearest larger path.
  const auto found = std::ranges::lower_bound(files, path, {}, &EmbeddedFile::path);
  if (found == files.end() || found->path != path) return std::unexpected(PageFileError::NotFound);

  PageFile file{.bytes = std::vector<std::uint8_t>(found->size),
                .content_type = content_type_for(path)};
  std::size_t decoded_size = file.bytes.size();
  // decoded_size goes in as the buffer's capacity and comes back as the bytes written. A stream
  // longer than the record does not succeed, and a shorter one leaves a size mismatch; both are
  // reported as Corrupt.
  const auto result = BrotliDecoderDecompress(found->brotli.size(), found->brotli.data(),
                                              &decoded_size, file.bytes.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != found->size) {
    return std::unexpected(PageFileError::Corrupt);
  }
  return file;
}

}  // namespace veltrane::gui::shell
