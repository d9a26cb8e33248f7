// Loaded into the program under test (LD_PRELOAD): the process stops itself with SIGSTOP at its
// first call that gives a file a name (linkat, renameat, renameat2), just before that call, so
// that a test finds the output written whole but not yet named, however fast the machine.
#include <dlfcn.h>
#include <signal.h>

#include <atomic>

namespace {

std::atomic_flag stopped = ATOMIC_FLAG_INIT;

void stop_once() {
  if (!stopped.test_and_set()) ::raise(SIGSTOP);
}

template <typename Function>
Function* next(const char* name) {
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  stop_once();
  static auto* const real = next<int(int, const char*, int, const char*, int)>("linkat");
  return real(from_folder, from, to_folder, to, flags);
}

int renameat(int from_folder, const char* from, int to_folder, const char* to) {
  stop_once();
  static auto* const real = next<int(int, const char*, int, const char*)>("renameat");
  return real(from_folder, from, to_folder, to);
}

int renameat2(int from_folder, const char* from, int to_folder, const char* to,
              unsigned int flags) {
  stop_once();
  static auto* const real =
      next<int(int, const char*, int, const char*, unsigned int)>("renameat2");
  return real(from_folder, from, to_folder, to, flags);
}

}  // extern "C"
