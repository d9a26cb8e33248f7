// A stand-in for a few system calls that plays a file system or kernel the test machine is
// not. Loaded with LD_PRELOAD into a program, or linked into a test binary, it does nothing
// until VELTRANE_TEST_FAULTS names faults, separated by commas:
//   no-unnamed-files  opening with O_TMPFILE fails with EOPNOTSUPP, as on vfat, exfat, NFS, SMB
//   folder-sync       fsync of a folder fails with EIO, as some network file systems answer
//   slow-disk         each write of 64 KiB or more to a file takes 20 ms longer, as on a slow USB
//                     stick, so that a test can end a long decryption in its middle on any machine
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <string_view>

namespace {

bool fault_named(std::string_view fault) {
  const char* faults = std::getenv("VELTRANE_TEST_FAULTS");
  if (faults == nullptr) return false;
  std::string_view rest(faults);
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    if (rest.substr(0, comma) == fault) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

bool takes_mode(int flags) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

int open_at(int folder, const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE && fault_named("no-unnamed-files")) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_openat, folder, path, flags, mode));
}

mode_t mode_argument(int flags, va_list arguments) {
  return takes_mode(flags) ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

}  // namespace

extern "C" {

int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_at(folder, path, flags, mode);
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_at(AT_FDCWD, path, flags, mode);
}

// The same calls under the names that code built with 64-bit file offsets calls.
int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int fsync(int descriptor) {
  struct stat status {};
  if (fault_named("folder-sync") && ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fsync, descriptor));
}

ssize_t write(int descriptor, const void* bytes, size_t count) {
  constexpr size_t kSlowWrite = 64 * 1024;
  struct stat status {};
  if (count >= kSlowWrite && fault_named("slow-disk") && ::fstat(descriptor, &status) == 0 &&
      S_ISREG(status.st_mode)) {
    ::usleep(20'000);
  }
  return ::syscall(SYS_write, descriptor, bytes, count);
}

}  // extern "C"
