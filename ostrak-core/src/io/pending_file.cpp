#include "ostrak/pending_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <array>
#include <fstream>
#include <optional>
#include <string_view>
#include <utility>

#include "ostrak/detail/posix.hpp"

namespace ostrak {
namespace {

namespace fs = std::filesystem;
using detail::FileDescriptor;
namespace posix = detail::posix;
using Outcome = std::expected<void, std::error_code>;

constexpr mode_t kWritingPermissions = 0600;
constexpr int kNameAttempts = 16;

// A short name of fixed length, hidden from plain listings, that says what left it should a
// crash ever leave it.
std::string hidden_name() {
  static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::array<std::uint8_t, 12> noise{};
  if (!posix::random_bytes(noise)) {
    noise.fill(0);  // every use creates the name exclusively, so a clash is still refused
  }
  std::string name = ".ostrak-";
  for (const std::uint8_t byte : noise) name.push_back(kAlphabet[byte % kAlphabet.size()]);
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

// Gives `folder` the hidden entry `name` through `make`, recorded in `registry` if there is one.
template <typename Make>
Outcome make_hidden(HiddenFileRegistry* registry, int folder, const std::string& name, Make make) {
  if (registry == nullptr) return make();
  return registry->make(folder, name, make);
}

// For a name moved onto its final one.
void forget_hidden(HiddenFileRegistry* registry, int folder, const std::string& name) {
  if (registry != nullptr) registry->forget(folder, name);
}

void remove_hidden(HiddenFileRegistry* registry, int folder, const std::string& name) {
  (void)posix::unlink_at(folder, name.c_str());
  forget_hidden(registry, folder, name);
}

fs::path descriptor_entry(const NamingWays& ways, int file) {
  return ways.descriptor_folder / std::to_string(file);
}

// linkat(2) of an unnamed file: by its descriptor where the process may, otherwise through
// its entry in the descriptor folder.
Outcome link_unnamed(int file, int folder, const char* name, const NamingWays& ways) {
  Outcome linked = std::unexpected(std::make_error_code(std::errc::operation_not_supported));
  if (ways.link_by_descriptor) {
    linked = posix::link_at(file, "", folder, name, AT_EMPTY_PATH);
    if (linked || linked.error() == std::errc::file_exists) return linked;
  }
  if (ways.descriptor_folder.empty()) return linked;
  return posix::link_at(AT_FDCWD, descriptor_entry(ways, file).c_str(), folder, name,
                        AT_SYMLINK_FOLLOW);
}

// Gives an unnamed file a hidden name of its own in `folder`.
std::expected<std::string, std::error_code> link_hidden(int file, int folder,
                                                        HiddenFileRegistry* registry,
                                                        const NamingWays& ways) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = hidden_name();
    auto linked = make_hidden(registry, folder, name,
                              [&] { return link_unnamed(file, folder, name.c_str(), ways); });
    if (linked) return name;
    if (linked.error() != std::errc::file_exists) return std::unexpected(linked.error());
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

// Whether an unnamed file can ever get a name here. The descriptor folder is missing where
// /proc is not mounted; the kernel's word on AT_EMPTY_PATH is then had only by trying, on a
// file of its own (a file once linked and unlinked cannot be linked again) under a hidden
// name that goes again at once.
bool can_link_unnamed(int file, const FileDescriptor& folder, HiddenFileRegistry* registry,
                      const NamingWays& ways) {
  std::error_code unknown;
  if (!ways.descriptor_folder.empty() &&
      fs::exists(fs::symlink_status(descriptor_entry(ways, file), unknown))) {
    return true;
  }
  if (!ways.link_by_descriptor) return false;
  const auto probe =
      FileDescriptor::open_at(folder, ".", O_TMPFILE | O_WRONLY, kWritingPermissions);
  if (!probe) return false;
  const NamingWays by_descriptor_only{.link_by_descriptor = true, .descriptor_folder = {}};
  const auto tried = link_hidden(probe->native(), folder.native(), registry, by_descriptor_only);
  if (!tried) return false;
  remove_hidden(registry, folder.native(), *tried);
  return true;
}

// Moves a hidden name onto `path` without replacing anything. Where the file system cannot
// rename so, a link and an unlink do the same.
Outcome move_keeping_existing(int folder, const std::string& hidden, const fs::path& path) {
  auto renamed = posix::rename_at(folder, hidden.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  if (renamed || renamed.error() != std::errc::invalid_argument) return renamed;
  if (auto linked = posix::link_at(folder, hidden.c_str(), AT_FDCWD, path.c_str(), 0); !linked) {
    return linked;
  }
  (void)posix::unlink_at(folder, hidden.c_str());
  return {};
}

Outcome move_replacing(int folder, const std::string& hidden, const fs::path& path) {
  return posix::rename_at(folder, hidden.c_str(), AT_FDCWD, path.c_str());
}

// An unnamed file cannot be renamed onto a name: it is linked under a hidden name first,
// which is removed again if the rename fails. A crash between the two leaves that name.
Outcome link_replacing(int file, int folder, HiddenFileRegistry* registry, const NamingWays& ways,
                       const fs::path& path) {
  const auto hidden = link_hidden(file, folder, registry, ways);
  if (!hidden) return std::unexpected(hidden.error());
  auto moved = move_replacing(folder, *hidden, path);
  if (moved) {
    forget_hidden(registry, folder, *hidden);
  } else {
    remove_hidden(registry, folder, *hidden);
  }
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

PendingFile::PendingFile(Place place, FileDescriptor file, std::string hidden_name) noexcept
    : place_(std::move(place)), file_(std::move(file)), hidden_name_(std::move(hidden_name)) {}

std::expected<PendingFile, std::error_code> PendingFile::create_in(const fs::path& folder,
                                                                   HiddenFileRegistry* registry,
                                                                   const NamingWays& ways) {
  auto opened = open_folder(folder);
  if (!opened) return std::unexpected(opened.error());
  Place place{std::move(opened->first), opened->second, registry, ways};
  if (ways.unnamed_files) {
    auto file =
        FileDescriptor::open_at(place.folder, ".", O_TMPFILE | O_WRONLY, kWritingPermissions);
    if (!file && !lacks_unnamed_files(file.error())) return std::unexpected(file.error());
    if (file && can_link_unnamed(file->native(), place.folder, registry, ways)) {
      return PendingFile(std::move(place), std::move(*file), {});
    }
  }
  return create_hidden_in(std::move(place));
}

std::expected<PendingFile, std::error_code> PendingFile::create_hidden_in(Place place) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = hidden_name();
    std::optional<FileDescriptor> file;
    auto made = make_hidden(place.registry, place.folder.native(), name, [&]() -> Outcome {
      auto created = FileDescriptor::open_at(place.folder, name.c_str(),
                                             O_WRONLY | O_CREAT | O_EXCL, kWritingPermissions);
      if (!created) return std::unexpected(created.error());
      file.emplace(std::move(*created));
      return {};
    });
    if (made) return PendingFile(std::move(place), std::move(*file), std::move(name));
    if (made.error() != std::errc::file_exists) return std::unexpected(made.error());
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

mode_t PendingFile::new_file_permissions() {
  return 0666 & ~read_umask();
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : place_(std::move(other.place_)),
      file_(std::move(other.file_)),
      hidden_name_(std::exchange(other.hidden_name_, {})) {}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    discard();
    place_ = std::move(other.place_);
    file_ = std::move(other.file_);
    hidden_name_ = std::exchange(other.hidden_name_, {});
  }
  return *this;
}

PendingFile::~PendingFile() {
  discard();
}

void PendingFile::discard() noexcept {
  if (!hidden_name_.empty()) remove_hidden(place_.registry, place_.folder.native(), hidden_name_);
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
  if (auto changed = posix::change_permissions(file_.native(), permissions); !changed) {
    return changed;
  }
  if (auto synced = file_.sync(); !synced) return synced;

  const int folder = place_.folder.native();
  const int file = file_.native();
  Outcome placed;
  if (hidden_name_.empty()) {
    placed = mode == Publish::Replace
                 ? link_replacing(file, folder, place_.registry, place_.ways, path)
                 : link_unnamed(file, AT_FDCWD, path.c_str(), place_.ways);
  } else {
    placed = mode == Publish::Replace ? move_replacing(folder, hidden_name_, path)
                                      : move_keeping_existing(folder, hidden_name_, path);
    if (placed) {
      forget_hidden(place_.registry, folder, hidden_name_);
      hidden_name_.clear();
    }
  }
  if (!placed) return placed;

  // The contents are on disk already, so the close can lose nothing.
  (void)file_.close();
  // The new entry in the folder is durable only once the folder is synced as well. The file
  // is whole under its name whatever the sync says, and a failure reported now would leave
  // an output behind that the caller counts as not written.
  if (place_.folder_syncable) (void)place_.folder.sync();
  return {};
}

}  // namespace ostrak
