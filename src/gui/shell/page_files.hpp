// The built page, embedded in the executable one Brotli stream per file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

namespace veltrane::gui::shell {

struct EmbeddedFile {
  std::string_view path;  // from the page's root, with a leading "/": "/index.html"
  std::span<const std::uint8_t> brotli;
  std::size_t size;  // once decompressed
};

// Every file of the page's build, sorted by path (generated at build time).
std::span<const EmbeddedFile> embedded_page_files();

struct PageFile {
  std::vector<std::uint8_t> bytes;
  std::string_view content_type;
};

enum class PageFileError {
  NotFound,  // no file under that path
  Corrupt,   // the stored stream does not decompress to the recorded size
};

// The file served under `path` ("/" means the main page), decompressed, with its content
// type.
std::expected<PageFile, PageFileError> find_page_file(std::string_view path);

}  // namespace veltrane::gui::shell
