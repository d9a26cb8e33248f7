// The .zip container: find the one .cry entry and copy it into a fresh work folder.
#include <array>
#include <optional>

#include "failure.hpp"
#include "ostrak/zip.hpp"
#include "zip/archive_file.hpp"
#include "zip/central_directory.hpp"
#include "zip/entry_copy.hpp"
#include "zip/entry_kind.hpp"
#include "zip/entry_path.hpp"
#include "zip/entry_reader.hpp"
#include "zip/work_folder.hpp"

namespace ostrak {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::uint8_t, 4> kLocalHeaderSignature{0x50, 0x4B, 0x03, 0x04};
constexpr std::uint64_t kDocumentSizeLimit = 1'073'741'824;

// Whether a failure takes the work folder with it.
enum class WorkFolder { Keep, Remove };

struct Failure {
  OstrakError error;
  WorkFolder work_folder;
};

std::unexpected<Failure> failure_keeping_folder(OstrakError error) {
  return std::unexpected(Failure{std::move(error), WorkFolder::Keep});
}
std::unexpected<Failure> failure_removing_folder(OstrakError error) {
  return std::unexpected(Failure{std::move(error), WorkFolder::Remove});
}

const OstrakError kInvalidFormat{ErrorKind::InvalidEncryptedFileFormat};

// The document entry: check that it lands inside the work folder, then copy it there.
std::expected<fs::path, Failure> extract_entry(const zip::ArchiveFile& archive,
                                               const zip::OpenedEntry& opened,
                                               const fs::path& work_folder) {
  const std::string& name = opened.entry->name;
  const fs::path target = zip::join_entry_name(work_folder, name);
  std::error_code failure;
  const fs::path canonical_work_folder = fs::canonical(work_folder, failure);
  if (failure) return failure_keeping_folder(from_io_error(failure));
  if (!zip::is_contained_name(name)) return failure_removing_folder(kInvalidFormat);

  fs::create_directories(target.parent_path(), failure);
  if (failure) return failure_keeping_folder(from_io_error(failure));
  const fs::path canonical_folder = fs::canonical(target.parent_path(), failure);
  if (failure || !zip::starts_with_folder(canonical_folder, canonical_work_folder)) {
    return failure_removing_folder(kInvalidFormat);
  }

  zip::EntryReader reader(archive, opened);
  if (auto copied = zip::copy_entry_to_file(reader, target, opened.method->writing); !copied) {
    return failure_keeping_folder(copied.error());
  }
  return target;
}

std::expected<fs::path, Failure> extract_into(const fs::path& zip_path,
                                              const fs::path& work_folder) {
  auto archive = zip::ArchiveFile::open(zip_path);
  if (!archive) return failure_keeping_folder(from_io_error(archive.error()));
  const auto entries = zip::read_central_directory(*archive);
  if (!entries) return failure_keeping_folder(kInvalidFormat);

  std::optional<fs::path> found;
  for (const zip::ZipEntry& entry : *entries) {
    const auto opened = zip::open_entry(*archive, entry);
    if (!opened) return failure_keeping_folder(kInvalidFormat);
    if (!zip::is_document_entry(entry)) continue;
    if (found) return failure_removing_folder(kInvalidFormat);
    if (entry.uncompressed_size > kDocumentSizeLimit) {
      return failure_removing_folder(OstrakError{ErrorKind::FileSizeTooBig});
    }
    auto extracted = extract_entry(*archive, *opened, work_folder);
    if (!extracted) return std::unexpected(extracted.error());
    found = std::move(*extracted);
  }
  if (!found) return failure_removing_folder(kInvalidFormat);
  return *found;
}

}  // namespace

std::expected<bool, OstrakError> is_zip_file(const fs::path& path) {
  const auto file = zip::ArchiveFile::open(path);
  if (!file) return fail_io(file.error());
  std::array<std::uint8_t, 4> start{};
  if (auto read = file->read_exact(0, start); !read) {
    return fail_io(read.error());
  }
  return start == kLocalHeaderSignature;
}

std::expected<fs::path, OstrakError> extract_document_from_zip(const fs::path& zip_path,
                                                               const fs::path& temp_base) {
  const fs::path work_folder = temp_base / zip::random_uuid();
  if (auto created = zip::create_work_folder(work_folder); !created) {
    return fail_io(created.error());
  }

  auto extracted = extract_into(zip_path, work_folder);
  if (extracted) return std::move(*extracted);
  if (extracted.error().work_folder == WorkFolder::Remove) zip::remove_work_folder(work_folder);
  return std::unexpected(std::move(extracted.error().error));
}

}  // namespace ostrak
