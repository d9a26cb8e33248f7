#include "ostrak/pending_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <string_view>
#include <utility>

#include "ostrak/detail/posix.hpp"

namespace ostrak {
namespace {

namespace fs = std::filesystem;
using detail::FileDescriptor;
namespace posix = detail::posix;

constexpr mode_t kWritingPermissions = 0600;
constexpr int kNameAttempts = 16;

std::unexpected<std::error_code> failed() {
  return std::unexpected(posix::last_error());
}

// A short name of fixed length, hidden from plain listings, that says what left it should a
// crash ever leave it.
std::string hidden_name() {
  static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, 12> noise{};
  if (::getrandom(noise.data(), noise.size(), 0) != static_cast<ssize_t>(noise.size())) {
    noise.fill(0);  // every use creates the name exclusively, so a clash is still refused
  }
  std::string name = ".ostrak-";
  for (const unsigned char byte : noise) name.push_back(kAlphabet[byte % kAlphabet.size()]);
  return name + ".tmp";
}

// The folder, readable if it may be, so that its entries can be synced; a folder this
// process may only enter still takes new files.
std::expected<std::pair<FileDescriptor, bool>, std::error_code> open_folder(
    const fs::path& folder) {
  const fs::path name = folder.empty() ? fs::path(".") : folder;
  auto readable = FileDescriptor::open(name, O_RDONLY | O_DIRECTORY);
  if (readable) return std::pair{std::move(*readable), true};
  if (readable.error() != std::errc::permission_denied) return std::unexpected(readable.error());
  auto enterable = FileDescriptor::open(name, O_PATH | O_DIRECTORY);
  if (!enterable) return std::unexpected(enterable.error());
  return std::pair{std::move(*enterable), false};
}

// Without O_TMPFILE a kernel reports EISDIR, a file system EOPNOTSUPP.
bool lacks_unnamed_files(const std::error_code& error) {
  return error == std::errc::operation_not_supported || error == std::errc::is_a_directory;
}

// linkat(2) of an unnamed file: through AT_EMPTY_PATH where the process may (it needs
// CAP_DAC_READ_SEARCH), otherwise through its /proc/self/fd entry.
std::expected<void, std::error_code> link_unnamed(int file, int folder, const char* name) {
  if (::linkat(file, "", folder, name, AT_EMPTY_PATH) == 0) return {};
  if (errno == EEXIST) return failed();
  const std::string self = "/proc/self/fd/" + std::to_string(file);
  if (::linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW) != 0) return failed();
  return {};
}

// Gives an unnamed file a hidden name of its own in `folder`.
std::expected<std::string, std::error_code> link_hidden(int file, int folder) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = hidden_name();
    auto linked = link_unnamed(file, folder, name.c_str());
    if (linked) return name;
    if (linked.error() != std::errc::file_exists) return std::unexpected(linked.error());
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

// Moves a hidden name onto `path` without replacing anything. Where the file system cannot
// rename so, a link and an unlink do the same.
std::expected<void, std::error_code> move_keeping_existing(int folder, const std::string& hidden,
                                                           const fs::path& path) {
  if (::renameat2(folder, hidden.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    return {};
  }
  if (errno != EINVAL) return failed();
  if (::linkat(folder, hidden.c_str(), AT_FDCWD, path.c_str(), 0) != 0) return failed();
  ::unlinkat(folder, hidden.c_str(), 0);
  return {};
}

std::expected<void, std::error_code> move_replacing(int folder, const std::string& hidden,
                                                    const fs::path& path) {
  if (::renameat(folder, hidden.c_str(), AT_FDCWD, path.c_str()) != 0) return failed();
  return {};
}

// An unnamed file cannot be renamed onto a name: it is linked under a hidden name first,
// which is removed again if the rename fails. A crash between the two leaves that name.
std::expected<void, std::error_code> link_replacing(int file, int folder, const fs::path& path) {
  const auto hidden = link_hidden(file, folder);
  if (!hidden) return std::unexpected(hidden.error());
  auto moved = move_replacing(folder, *hidden, path);
  if (!moved) ::unlinkat(folder, hidden->c_str(), 0);
  return moved;
}

mode_t read_umask() {
  // /proc shows the mask (Linux 4.7 and later). Setting it to read it back would also touch
  // the files other threads create meanwhile, so only an older kernel takes that way.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Umask:"))
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

PendingFile::PendingFile(FileDescriptor folder, FileDescriptor file, std::string hidden_name,
                         bool folder_syncable) noexcept
    : folder_(std::move(folder)),
      file_(std::move(file)),
      hidden_name_(std::move(hidden_name)),
      folder_syncable_(folder_syncable) {}

std::expected<PendingFile, std::error_code> PendingFile::create_in(const fs::path& folder) {
  auto opened = open_folder(folder);
  if (!opened) return std::unexpected(opened.error());
  auto& [folder_descriptor, syncable] = *opened;
  auto file =
      FileDescriptor::open_at(folder_descriptor, ".", O_TMPFILE | O_WRONLY, kWritingPermissions);
  if (file) return PendingFile(std::move(folder_descriptor), std::move(*file), {}, syncable);
  if (!lacks_unnamed_files(file.error())) return std::unexpected(file.error());
  return create_hidden_in(std::move(folder_descriptor), syncable);
}

std::expected<PendingFile, std::error_code> PendingFile::create_hidden_in(FileDescriptor folder,
                                                                          bool folder_syncable) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = hidden_name();
    auto file = FileDescriptor::open_at(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL,
                                        kWritingPermissions);
    if (file)
      return PendingFile(std::move(folder), std::move(*file), std::move(name), folder_syncable);
    if (file.error() != std::errc::file_exists) return std::unexpected(file.error());
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

mode_t PendingFile::new_file_permissions() {
  return 0666 & ~read_umask();
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      file_(std::move(other.file_)),
      hidden_name_(std::exchange(other.hidden_name_, {})),
      folder_syncable_(other.folder_syncable_) {}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    discard();
    folder_ = std::move(other.folder_);
    file_ = std::move(other.file_);
    hidden_name_ = std::exchange(other.hidden_name_, {});
    folder_syncable_ = other.folder_syncable_;
  }
  return *this;
}

PendingFile::~PendingFile() {
  discard();
}

void PendingFile::discard() noexcept {
  if (!hidden_name_.empty()) ::unlinkat(folder_.native(), hidden_name_.c_str(), 0);
  hidden_name_.clear();
  (void)file_.close();
}

std::expected<void, std::error_code> PendingFile::write(ByteView bytes) {
  return file_.write_all(bytes);
}

std::expected<void, std::error_code> PendingFile::publish(const fs::path& path, Publish mode,
                                                          mode_t permissions) {
  if (file_.native() < 0)
    return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
  if (::fchmod(file_.native(), permissions) != 0) return failed();
  if (auto synced = file_.sync(); !synced) return synced;

  const int folder = folder_.native();
  const int file = file_.native();
  std::expected<void, std::error_code> placed;
  if (hidden_name_.empty()) {
    placed = mode == Publish::Replace ? link_replacing(file, folder, path)
                                      : link_unnamed(file, AT_FDCWD, path.c_str());
  } else {
    placed = mode == Publish::Replace ? move_replacing(folder, hidden_name_, path)
                                      : move_keeping_existing(folder, hidden_name_, path);
    if (placed) hidden_name_.clear();
  }
  if (!placed) return placed;

  // The contents are on disk already, so the close can lose nothing.
  (void)file_.close();
  // The new entry in the folder is durable only once the folder is synced as well.
  if (folder_syncable_) return folder_.sync();
  return {};
}

}  // namespace ostrak
