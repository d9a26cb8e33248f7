// The .zip container: the signature test and the guarded extraction of the one .cry entry.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <fstream>
#include <regex>

#include "ostrak/zip.hpp"
#include "zip/entry_copy.hpp"
#include "zip_archive_builder.hpp"

namespace {

namespace fs = std::filesystem;
using ostrak::ErrorKind;
using ziptest::RawEntry;

constexpr std::uint16_t kUnixMadeBy = 0x0314;
constexpr std::uint32_t kLinkAttributes = 0120777u << 16;

std::vector<fs::path> folders_in(const fs::path& base) {
  std::vector<fs::path> found;
  if (!fs::exists(base)) return found;
  for (const auto& item : fs::directory_iterator(base)) found.push_back(item.path());
  return found;
}

// The extraction's writer threads still in this process: none once a call has returned, on
// any path.
std::size_t writer_threads() {
  return testkit::threads_named(ostrak::zip::kEntryWriterThreadName);
}

// Runs one extraction of `archive` from a fresh base folder inside a scratch folder, so
// that anything written beside the base folder shows.
struct Extraction {
  testkit::ScratchDir scratch;
  fs::path base = scratch / "base";
  std::expected<fs::path, ostrak::OstrakError> result;

  explicit Extraction(const std::string& archive) {
    testkit::write_file(scratch / "in.zip", archive);
    result = ostrak::extract_document_from_zip(scratch / "in.zip", base);
    EXPECT_EQ(writer_threads(), 0u);
  }

  std::vector<fs::path> work_folders() const { return folders_in(base); }

  // Nothing but the archive and the base folder beside it, and at most one work folder.
  bool stayed_inside() const {
    std::vector<std::string> beside;
    for (const auto& item : fs::directory_iterator(scratch.path())) {
      beside.push_back(item.path().filename().string());
    }
    std::sort(beside.begin(), beside.end());
    return beside == std::vector<std::string>{"base", "in.zip"} && work_folders().size() <= 1;
  }
};

TEST(IsZipFile, AnswersFromTheFirstFourBytes) {
  struct Case {
    std::string contents;
    std::optional<bool> answer;  // none: fails with Io
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"PK\x03", std::nullopt},
      {std::string("PK\x05\x06") + std::string(18, '\0'), false},
      {"PK\x03\x04", true},
      {ziptest::build_zip({ziptest::stored_entry("a.cry", "x")}), true},
      {"MZ stub then an archive", false},
  };
  for (const Case& c : cases) {
    testkit::ScratchDir scratch;
    testkit::write_file(scratch / "file", c.contents);
    const auto answer = ostrak::is_zip_file(scratch / "file");
    if (c.answer) {
      ASSERT_TRUE(answer.has_value()) << c.contents;
      EXPECT_EQ(*answer, *c.answer) << c.contents;
    } else {
      ASSERT_FALSE(answer.has_value()) << c.contents;
      EXPECT_EQ(answer.error().kind(), ErrorKind::Io);
    }
  }
  testkit::ScratchDir scratch;
  const auto missing = ostrak::is_zip_file(scratch / "missing.zip");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().text(), "No such file or directory (os error 2)");
}

RawEntry entry_with_size(std::string name, std::uint64_t declared_size) {
  RawEntry entry = ziptest::stored_entry(std::move(name), "small");
  entry.uncompressed_size = declared_size;
  entry.zip64 = declared_size > 0xFFFFFFFEu;
  return entry;
}

RawEntry unix_link(std::string name, std::string target = "target.cry") {
  RawEntry entry = ziptest::stored_entry(std::move(name), std::move(target));
  entry.made_by = kUnixMadeBy;
  entry.external_attributes = kLinkAttributes;
  return entry;
}

TEST(ExtractDocument, FindsTheOneDocumentEntry) {
  RawEntry unix_file = ziptest::stored_entry("plain.cry", "unix file");
  unix_file.made_by = kUnixMadeBy;
  unix_file.external_attributes = 0100644u << 16;
  RawEntry link_attributes_elsewhere = ziptest::stored_entry("dos.cry", "made on DOS");
  link_attributes_elsewhere.external_attributes = kLinkAttributes;
  RawEntry utf8_name = ziptest::stored_entry("caf\xC3\xA9.cry", "utf-8");
  utf8_name.flags = 1u << 11;

  struct Case {
    std::string label;
    std::vector<RawEntry> entries;
    std::string returned_name;  // relative to the work folder
    std::string contents;
  };
  const std::vector<Case> cases = {
      {"upper-case suffix", {ziptest::stored_entry("REPORT.CRY", "doc")}, "REPORT.CRY", "doc"},
      {"document in a folder",
       {ziptest::stored_entry("a.txt", "text"), ziptest::stored_entry("folder/", ""),
        ziptest::stored_entry("folder/doc.cry", "doc")},
       "folder/doc.cry",
       "doc"},
      {"repeated name keeps the later data",
       {ziptest::stored_entry("a.cry", "first"), ziptest::stored_entry("a.cry", "second")},
       "a.cry",
       "second"},
      {"dot-dot that stays inside",
       {ziptest::stored_entry("a/../x.cry", "in")},
       "a/../x.cry",
       "in"},
      {"backslash separates folders",
       {ziptest::stored_entry("docs\\r.cry", "d")},
       "docs/r.cry",
       "d"},
      {"only the document's size counts",
       {ziptest::stored_entry("doc.cry", "doc"), entry_with_size("video.mp4", 5ull << 30)},
       "doc.cry",
       "doc"},
      {"declared size at the limit", {entry_with_size("doc.cry", 1ull << 30)}, "doc.cry", "small"},
      {"link entries do not count", {unix_link("link.cry"), unix_file}, "plain.cry", "unix file"},
      {"a link to a folder outside is never made, so the document stays inside",
       {unix_link("docs", "../.."), ziptest::stored_entry("docs/x.cry", "in")},
       "docs/x.cry",
       "in"},
      {"no links from other systems", {link_attributes_elsewhere}, "dos.cry", "made on DOS"},
      {"folder entry named like a document",
       {ziptest::stored_entry("x.cry/", ""), ziptest::stored_entry("x.cry/y.cry", "y")},
       "x.cry/y.cry",
       "y"},
      {"code page 437 name", {ziptest::stored_entry("caf\x82.cry", "cp")}, "caf\xC3\xA9.cry", "cp"},
      {"UTF-8 name", {utf8_name}, "caf\xC3\xA9.cry", "utf-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Extraction extraction(ziptest::build_zip(c.entries));
    ASSERT_TRUE(extraction.result.has_value()) << debug_string(extraction.result.error());
    const auto folders = extraction.work_folders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(*extraction.result, folders[0] / c.returned_name);
    EXPECT_EQ(testkit::read_file(*extraction.result), c.contents);
    EXPECT_TRUE(extraction.stayed_inside());
  }
}

TEST(ExtractDocument, LeavesOtherEntriesAndMakesTheDocumentsFolder) {
  Extraction extraction(ziptest::build_zip(
      {ziptest::stored_entry("a.txt", "text"), ziptest::stored_entry("folder/doc.cry", "doc")}));
  ASSERT_TRUE(extraction.result.has_value());
  const fs::path work = extraction.work_folders().at(0);
  EXPECT_TRUE(fs::is_directory(work / "folder"));
  EXPECT_FALSE(fs::exists(work / "a.txt"));
}

TEST(ExtractDocument, NamesEachWorkFolderWithANewVersion4Uuid) {
  testkit::ScratchDir scratch;
  testkit::write_file(scratch / "in.zip", ziptest::build_zip({ziptest::stored_entry("d.cry", "")}));
  const auto first = ostrak::extract_document_from_zip(scratch / "in.zip", scratch / "base");
  const auto second = ostrak::extract_document_from_zip(scratch / "in.zip", scratch / "base");
  ASSERT_TRUE(first.has_value() && second.has_value());
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  for (const fs::path& path : {*first, *second}) {
    EXPECT_TRUE(std::regex_match(path.parent_path().filename().string(), uuid)) << path;
    EXPECT_EQ(path.parent_path().parent_path(), scratch / "base");
  }
  EXPECT_NE(first->parent_path(), second->parent_path());
}

// The temporary folder is shared by all users: even under an open umask, the work folder
// and the document are the owner's alone.
TEST(ExtractDocument, KeepsTheWorkFolderAndTheDocumentToTheOwner) {
  const mode_t previous_umask = ::umask(0);
  Extraction extraction(ziptest::build_zip({ziptest::stored_entry("docs/doc.cry", "secret")}));
  ::umask(previous_umask);
  ASSERT_TRUE(extraction.result.has_value());
  const auto permissions_of = [](const fs::path& path) { return fs::status(path).permissions(); };
  EXPECT_EQ(permissions_of(extraction.work_folders().at(0)), fs::perms::owner_all);
  EXPECT_EQ(permissions_of(*extraction.result), fs::perms::owner_read | fs::perms::owner_write);
}

// LeftWithDocument: the document file, whole or partial, is still there.
enum class Folder { Removed, LeftEmpty, LeftWithDocument };

struct Refusal {
  std::string label;
  std::string archive;
  ErrorKind kind;
  Folder folder;
  std::string io_text = {};
};

void expect_refusal(const Refusal& c) {
  SCOPED_TRACE(c.label);
  Extraction extraction(c.archive);
  ASSERT_FALSE(extraction.result.has_value());
  EXPECT_EQ(extraction.result.error().kind(), c.kind) << debug_string(extraction.result.error());
  if (!c.io_text.empty()) {
    EXPECT_EQ(extraction.result.error().text(), c.io_text);
  }
  EXPECT_TRUE(extraction.stayed_inside());
  const auto folders = extraction.work_folders();
  if (c.folder == Folder::Removed) {
    EXPECT_TRUE(folders.empty());
    return;
  }
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(fs::is_empty(folders[0]), c.folder == Folder::LeftEmpty);
}

std::string with_u32_at(std::string archive, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<char>(value >> (8 * i));
  return archive;
}

TEST(ExtractDocument, RefusesWhatTheContainerRulesOut) {
  using ziptest::build_zip;
  using ziptest::stored_entry;
  RawEntry encrypted = stored_entry("notes.txt", "secret");
  encrypted.flags = 1;
  const std::vector<Refusal> cases = {
      {"two documents", build_zip({stored_entry("a.cry", "a"), stored_entry("b.CRY", "b")}),
       ErrorKind::InvalidEncryptedFileFormat, Folder::Removed},
      {"only a link", build_zip({unix_link("doc.cry")}), ErrorKind::InvalidEncryptedFileFormat,
       Folder::Removed},
      {"no document", build_zip({stored_entry("a.txt", "a")}),
       ErrorKind::InvalidEncryptedFileFormat, Folder::Removed},
      {"no entries", build_zip({}), ErrorKind::InvalidEncryptedFileFormat, Folder::Removed},
      {"over the size limit", build_zip({entry_with_size("doc.cry", (1ull << 30) + 1)}),
       ErrorKind::FileSizeTooBig, Folder::Removed},
      {"encrypted entry after the document", build_zip({stored_entry("doc.cry", "d"), encrypted}),
       ErrorKind::InvalidEncryptedFileFormat, Folder::LeftWithDocument},
  };
  for (const Refusal& c : cases) expect_refusal(c);
}

TEST(ExtractDocument, KeepsHostileArchivesInsideTheWorkFolder) {
  using ziptest::build_zip;
  using ziptest::stored_entry;
  auto one = [](RawEntry entry) { return build_zip({std::move(entry)}); };
  RawEntry bad_crc = stored_entry("doc.cry", "payload");
  bad_crc.crc32 ^= 1;
  RawEntry aes = stored_entry("doc.cry", "payload");
  aes.method = 99;
  RawEntry imploded = stored_entry("doc.cry", "payload");
  imploded.method = 6;
  const std::string zeros(1 << 20, '\0');
  RawEntry size_lie = ziptest::deflated_entry("doc.cry", zeros);
  size_lie.uncompressed_size = 1000;
  RawEntry corrupt = ziptest::deflated_entry("doc.cry", "some text to deflate");
  corrupt.data[0] = '\xFF';
  RawEntry cut_short = ziptest::deflated_entry("doc.cry", ziptest::windowed_payload(100'000));
  cut_short.data.resize(cut_short.data.size() / 2);

  const std::string good = build_zip({stored_entry("doc.cry", "payload")});
  const std::size_t end_record = good.size() - 22;
  const std::size_t directory = end_record - (46 + 7);

  const std::vector<Refusal> cases = {
      {"parent folder", one(stored_entry("../x.cry", "x")), ErrorKind::InvalidEncryptedFileFormat,
       Folder::Removed},
      {"parent folder, backslash", one(stored_entry("..\\x.cry", "x")),
       ErrorKind::InvalidEncryptedFileFormat, Folder::Removed},
      {"climbs after descending", one(stored_entry("a/../../x.cry", "x")),
       ErrorKind::InvalidEncryptedFileFormat, Folder::Removed},
      {"absolute", one(stored_entry("/x.cry", "x")), ErrorKind::InvalidEncryptedFileFormat,
       Folder::Removed},
      {"absolute, backslash", one(stored_entry("\\x.cry", "x")),
       ErrorKind::InvalidEncryptedFileFormat, Folder::Removed},
      {"network share", one(stored_entry("\\\\host\\share\\x.cry", "x")),
       ErrorKind::InvalidEncryptedFileFormat, Folder::Removed},
      {"drive letter", one(stored_entry("C:x.cry", "x")), ErrorKind::InvalidEncryptedFileFormat,
       Folder::Removed},
      {"drive root", one(stored_entry("c:\\x.cry", "x")), ErrorKind::InvalidEncryptedFileFormat,
       Folder::Removed},
      {"NUL inside the name", one(stored_entry(std::string("doc\0.cry", 8), "x")),
       ErrorKind::InvalidEncryptedFileFormat, Folder::Removed},
      {"unsupported method", one(imploded), ErrorKind::InvalidEncryptedFileFormat,
       Folder::LeftEmpty},
      {"AES method", one(aes), ErrorKind::InvalidEncryptedFileFormat, Folder::LeftEmpty},
      {"bad checksum", one(bad_crc), ErrorKind::Io, Folder::LeftWithDocument, "Invalid checksum"},
      {"data beyond the declared size", one(size_lie), ErrorKind::Io, Folder::LeftWithDocument,
       "entry data exceeds its declared size"},
      {"corrupt compressed data", one(corrupt), ErrorKind::Io, Folder::LeftWithDocument,
       "corrupt Deflate data"},
      {"compressed data cut short", one(cut_short), ErrorKind::Io, Folder::LeftWithDocument,
       "compressed data ends too early"},
      {"truncated archive", good.substr(0, good.size() / 2), ErrorKind::InvalidEncryptedFileFormat,
       Folder::LeftEmpty},
      {"directory beyond the file", with_u32_at(good, end_record + 16, 1u << 30),
       ErrorKind::InvalidEncryptedFileFormat, Folder::LeftEmpty},
      {"directory larger than the file", with_u32_at(good, end_record + 12, 0xFFFFFF00u),
       ErrorKind::InvalidEncryptedFileFormat, Folder::LeftEmpty},
      {"local header beyond the file", with_u32_at(good, directory + 42, 0x7FFFFFFFu),
       ErrorKind::InvalidEncryptedFileFormat, Folder::LeftEmpty},
      {"local header signature missing", with_u32_at(good, 0, 0x04034B51u),
       ErrorKind::InvalidEncryptedFileFormat, Folder::LeftEmpty},
      {"spread over disks",
       build_zip({stored_entry("doc.cry", "d")}, {.zip64_end = false, .comment = "", .disk = 1}),
       ErrorKind::InvalidEncryptedFileFormat, Folder::LeftEmpty},
      {"not an archive", "plain text, no end record", ErrorKind::InvalidEncryptedFileFormat,
       Folder::LeftEmpty},
  };
  for (const Refusal& c : cases) expect_refusal(c);
}

TEST(ExtractDocument, StopsTheCopyAtTheDeclaredSize) {
  RawEntry size_lie = ziptest::deflated_entry("doc.cry", std::string(1 << 20, 'z'));
  size_lie.uncompressed_size = 20'000;
  Extraction extraction(ziptest::build_zip({size_lie}));
  ASSERT_FALSE(extraction.result.has_value());
  const fs::path partial = extraction.work_folders().at(0) / "doc.cry";
  EXPECT_LE(fs::file_size(partial), 20'000u);
  EXPECT_EQ(testkit::read_file(partial), std::string(fs::file_size(partial), 'z'));
}

// The end records of an archive whose central directory of `directory_size` bytes starts at
// offset 0, with the Zip64 records where the size needs them.
std::string end_records_claiming(std::uint64_t directory_size) {
  const bool zip64 = directory_size > 0xFFFFFFFEu;
  ziptest::Writer tail;
  if (zip64) {
    tail.u32(0x06064B50);
    tail.u64(44);
    tail.u16(45);
    tail.u16(45);
    tail.u32(0);
    tail.u32(0);
    tail.u64(1);
    tail.u64(1);
    tail.u64(directory_size);
    tail.u64(0);
    tail.u32(0x07064B50);
    tail.u32(0);
    tail.u64(directory_size);
    tail.u32(1);
  }
  tail.u32(0x06054B50);
  tail.u16(0);
  tail.u16(0);
  tail.u16(zip64 ? 0xFFFF : 1);
  tail.u16(zip64 ? 0xFFFF : 1);
  tail.u32(zip64 ? 0xFFFFFFFF : directory_size);
  tail.u32(zip64 ? 0xFFFFFFFF : 0);
  tail.u16(0);
  return std::move(tail.bytes());
}

// A sparse file of a few KB on disk whose end record claims a directory of gigabytes, all
// of it inside the file: refused as damaged without holding the claimed size in memory.
TEST(ExtractDocument, RefusesAHugeDeclaredDirectoryOfASparseFile) {
  for (const std::uint64_t directory_size : {3ull << 30, 40ull << 30}) {
    SCOPED_TRACE(directory_size);
    testkit::ScratchDir scratch;
    const fs::path archive = scratch / "sparse.zip";
    {
      std::ofstream file(archive, std::ios::binary);
      file.seekp(static_cast<std::streamoff>(directory_size));
      file << end_records_claiming(directory_size);
    }
    ASSERT_GT(fs::file_size(archive), directory_size);
    const auto result = ostrak::extract_document_from_zip(archive, scratch / "base");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), ErrorKind::InvalidEncryptedFileFormat);
    const auto folders = folders_in(scratch / "base");
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(fs::is_empty(folders[0]));
  }
}

// A write that fails midway, here at the file-size limit, fails the copy with its Io error
// and leaves the partial file, whether the decoder writes (stored) or a writer thread does
// (Deflate). Run in a child process, which the limit binds alone.
TEST(ExtractDocumentDeathTest, ReportsAWriteThatFailsMidway) {
  const std::string content(3 << 20, 'd');
  for (const RawEntry& entry :
       {ziptest::stored_entry("doc.cry", content), ziptest::deflated_entry("doc.cry", content)}) {
    SCOPED_TRACE(entry.method);
    testkit::ScratchDir scratch;
    testkit::write_file(scratch / "in.zip", ziptest::build_zip({entry}));
    const auto extract_under_limit = [&] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{.rlim_cur = 1 << 20, .rlim_max = 1 << 20};
      setrlimit(RLIMIT_FSIZE, &limit);
      const auto result = ostrak::extract_document_from_zip(scratch / "in.zip", scratch / "base");
      const bool reported =
          !result.has_value() &&
          result.error() == ostrak::OstrakError(ErrorKind::Io, "File too large (os error 27)");
      const auto folders = folders_in(scratch / "base");
      const bool partial = folders.size() == 1 && fs::file_size(folders[0] / "doc.cry") == 1 << 20;
      std::_Exit(reported && partial && writer_threads() == 0 ? 0 : 1);
    };
    EXPECT_EXIT(extract_under_limit(), testing::ExitedWithCode(0), "");
  }
}

// A folder cannot be opened as an archive file either: the same Io as a missing one.
TEST(ExtractDocument, ReportsAnArchiveThatCannotBeOpenedAndLeavesAnEmptyFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"missing.zip", "No such file or directory (os error 2)"},
      {"folder.zip", "Is a directory (os error 21)"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    testkit::ScratchDir scratch;
    fs::create_directory(scratch / "folder.zip");
    const auto result = ostrak::extract_document_from_zip(scratch / name, scratch / "base");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), ostrak::OstrakError(ErrorKind::Io, text));
    const auto folders = folders_in(scratch / "base");
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(fs::is_empty(folders[0]));
  }
}

TEST(ExtractDocument, ReportsABaseFolderThatCannotBeMade) {
  testkit::ScratchDir scratch;
  testkit::write_file(scratch / "file", "not a folder");
  const auto result = ostrak::extract_document_from_zip(scratch / "in.zip", scratch / "file");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind(), ErrorKind::Io);
}

}  // namespace
