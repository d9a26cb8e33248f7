// The embedded page: every file of the build, served decompressed with its content type.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gui/shell/content_type.hpp"
#include "gui/shell/page_files.hpp"

namespace {

namespace fs = std::filesystem;
using veltrane::gui::shell::content_type_for;
using veltrane::gui::shell::embedded_page_files;
using veltrane::gui::shell::find_page_file;
using veltrane::gui::shell::PageFileError;

// The folder of the built page, set by the build; the embedded copy is checked against it.
const fs::path kBuiltPage = VELTRANE_PAGE_BUILT;

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PageFiles, EveryBuiltFileIsEmbeddedAndDecompressesToItself) {
  std::vector<std::string> built;
  for (const auto& entry : fs::recursive_directory_iterator(kBuiltPage)) {
    if (entry.is_regular_file()) {
      // Each file's embedded path is "/" plus its path under the build folder with forward
      // slashes, so assets/x.js becomes "/assets/x.js".
      built.push_back("/" + entry.path().lexically_relative(kBuiltPage).generic_string());
    }
  }
  // Sorted, so the comparison below requires embedded_page_files to list its files in the same
  // sorted order and with none missing or extra.
  std::ranges::sort(built);
  std::vector<std::string> embedded;
  for (const auto& file : embedded_page_files()) embedded.emplace_back(file.path);
  EXPECT_EQ(embedded, built);

  for (const auto& path : built) {
    const auto file = find_page_file(path);
    ASSERT_TRUE(file.has_value()) << path;
    // substr(1) drops the leading slash; joining an absolute path with operator/ would replace
    // kBuiltPage instead of extending it.
    EXPECT_EQ(file->bytes, read_file(kBuiltPage / path.substr(1))) << path;
    EXPECT_EQ(file->content_type, content_type_for(path)) << path;
  }
}

TEST(PageFiles, TheRootServesTheMainPage) {
  // "/" is looked up as an alias that serves the bytes of "/index.html".
  const auto root = find_page_file("/");
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->bytes, find_page_file("/index.html")->bytes);
  EXPECT_EQ(root->content_type, "text/html; charset=utf-8");
}

TEST(PageFiles, UnknownPathsAreNotFound) {
  // Lookup is exact. There is no case folding, and no leading slash is added or trailing one
  // stripped. "..", "//" and query strings are not normalised, and folders are not files.
  for (const auto* path :
       {"/missing.js", "index.html", "/INDEX.HTML", "/index.html/", "", "/assets", "/assets/",
        "/../index.html", "//index.html", "/index.html?x=1"}) {
    const auto file = find_page_file(path);
    ASSERT_FALSE(file.has_value()) << path;
    EXPECT_EQ(file.error(), PageFileError::NotFound) << path;
  }
}

TEST(ContentType, ByExtensionInAnyCase) {
  // Only the last path component's extension counts ("/dir.js/file" has none), matched in any
  // case. A missing, unknown or empty extension gives application/octet-stream, and the text types
  // carry a UTF-8 charset.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-CRPuOKxb.js", "text/javascript; charset=utf-8"},
      {"/assets/index-BLZ6_Y5l.css", "text/css; charset=utf-8"},
      {"/vite.svg", "image/svg+xml"},
      {"/LOGO.SVG", "image/svg+xml"},
      {"/icons/128x128.png", "image/png"},
      {"/a.b/font.woff2", "font/woff2"},
      {"/data.json", "application/json"},
      {"/favicon.ico", "image/vnd.microsoft.icon"},
      {"/no-extension", "application/octet-stream"},
      {"/dir.js/file", "application/octet-stream"},
      {"/archive.cry", "application/octet-stream"},
      {"/trailing.", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

}  // namespace
