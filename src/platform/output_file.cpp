#include "platform/output_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <optional>

#include "ostrak/detail/file_descriptor.hpp"
#include "ostrak/detail/posix.hpp"
#include "ostrak/output_name.hpp"
#include "ostrak/pending_file.hpp"

namespace veltrane::platform {
namespace {

namespace fs = std::filesystem;
using ostrak::PendingFile;
using ostrak::Publish;

constexpr int kMaxLinkHops = 40;

// Through links, the file they lead to is what gets written (or created, when the last link
// dangles), as writing through the name would do.
std::expected<fs::path, std::error_code> link_target(fs::path path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code failure;
    if (!fs::is_symlink(path, failure)) return path;
    const fs::path next = fs::read_symlink(path, failure);
    if (failure) return std::unexpected(failure);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return std::unexpected(std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

std::optional<struct stat> status_of(const fs::path& path) {
  namespace posix = ostrak::detail::posix;
  const auto status = posix::file_status(path.c_str(), posix::Links::Follow);
  if (!status) return std::nullopt;
  return *status;
}

fs::path folder_of(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Signals that end the process (Ctrl-C, a hang-up, kill) wait while the output is being
// written. An unnamed file would simply vanish, but the hidden name of a file system without
// unnamed files, and the one a replacement passes through, must be renamed or removed first.
// Blocking them would hold only for this thread, and the process has others it did not start
// (libraries start threads as they load), so a handler that any thread may run notes the
// signal instead, and it is raised again once the output is settled. Ignored signals stay so.
constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
volatile std::sig_atomic_t deferred_signal = 0;

extern "C" void defer_ending_signal(int signal_number) {
  deferred_signal = signal_number;
}

class EndingSignalsDeferred {
 public:
  EndingSignalsDeferred() {
    struct sigaction defer {};
    defer.sa_handler = defer_ending_signal;
    defer.sa_flags = SA_RESTART;
    sigemptyset(&defer.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      ::sigaction(kEndingSignals[i], nullptr, &previous_[i]);
      if (previous_[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &defer, nullptr);
    }
  }
  ~EndingSignalsDeferred() {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
    if (const int signal_number = deferred_signal; signal_number != 0) {
      deferred_signal = 0;
      ::raise(signal_number);
    }
  }
  EndingSignalsDeferred(const EndingSignalsDeferred&) = delete;
  EndingSignalsDeferred& operator=(const EndingSignalsDeferred&) = delete;

 private:
  std::array<struct sigaction, kEndingSignals.size()> previous_{};
};

// Writes straight into the file under the name, truncating it first.
std::expected<void, std::error_code> write_in_place(const fs::path& path,
                                                    ostrak::ByteView contents) {
  auto file = ostrak::detail::FileDescriptor::open(path, O_WRONLY | O_TRUNC);
  if (!file) return std::unexpected(file.error());
  if (auto written = file->write_all(contents); !written) return written;
  return file->close();
}

// The replaced file's owner and group where the process may give them: a user who is no
// superuser may still give a group that they belong to.
void keep_owner(int descriptor, const struct stat& previous) {
  if (!ostrak::detail::posix::change_owner(descriptor, previous.st_uid, previous.st_gid)) {
    (void)ostrak::detail::posix::change_owner(descriptor, static_cast<uid_t>(-1), previous.st_gid);
  }
}

std::expected<void, std::error_code> fill_and_publish(PendingFile& file, const fs::path& path,
                                                      ostrak::ByteView contents, Publish mode,
                                                      mode_t permissions) {
  if (auto written = file.write(contents); !written) return written;
  return file.publish(path, mode, permissions);
}

std::expected<void, std::error_code> write_new(const fs::path& path, ostrak::ByteView contents,
                                               Publish mode) {
  const EndingSignalsDeferred deferred;
  auto file = PendingFile::create_in(folder_of(path));
  if (!file) return std::unexpected(file.error());
  return fill_and_publish(*file, path, contents, mode, PendingFile::new_file_permissions());
}

std::expected<void, std::error_code> replace(const fs::path& path, ostrak::ByteView contents,
                                             const struct stat& previous) {
  const EndingSignalsDeferred deferred;
  auto file = PendingFile::create_in(folder_of(path));
  if (!file) return write_in_place(path, contents);
  keep_owner(file->descriptor(), previous);
  return fill_and_publish(*file, path, contents, Publish::Replace, previous.st_mode & 07777);
}

}  // namespace

std::expected<void, std::error_code> write_output_file(const fs::path& path,
                                                       ostrak::ByteView contents,
                                                       ExistingOutput existing) {
  if (!ostrak::can_name_a_file(path.native())) {
    return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  }
  const auto target = link_target(path);
  if (!target) return std::unexpected(target.error());
  const std::optional<struct stat> previous = status_of(*target);
  if (!previous) {
    return write_new(*target, contents,
                     existing == ExistingOutput::Keep ? Publish::KeepExisting : Publish::Replace);
  }
  if (existing == ExistingOutput::Keep) {
    return std::unexpected(std::make_error_code(std::errc::file_exists));
  }
  switch (previous->st_mode & S_IFMT) {
    case S_IFREG:
      return replace(*target, contents, *previous);
    case S_IFDIR:
      return std::unexpected(std::make_error_code(std::errc::is_a_directory));
    default:
      return write_in_place(*target, contents);
  }
}

}  // namespace veltrane::platform
