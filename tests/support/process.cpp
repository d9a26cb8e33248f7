/*
 * Runs a program as a child process for the tests. run_process makes three pipes, forks, wires the
 * child's standard streams to them, applies the options and execs. The parent then feeds stdin and
 * collects stdout and stderr in one poll loop before waiting for the exit status. CommandLine
 * keeps the argument strings together with the null-terminated pointer array that execv needs.
 * Setup failures in the parent throw std::runtime_error; failures in the child end it with status
 * 127.
 */
#include "process.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace testkit {
namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("run_process: ") + what);
}

}  // namespace

std::string program_path() {
  return VELTRANE_EXE;
}

// pointers_ point into the strings of words_, so words_ must not change once the pointers are
// taken.
CommandLine::CommandLine(const std::string& program, const std::vector<std::string>& args)
    : words_{program} {
  words_.insert(words_.end(), args.begin(), args.end());
  for (std::string& word : words_) pointers_.push_back(word.data());
  pointers_.push_back(nullptr);
}

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const ProcessOptions& options) {
  std::array<int, 2> in{}, out{}, err{};
  // O_CLOEXEC closes every original pipe end on exec; the copies made by dup2 onto 0, 1 and 2 lack
  // the flag, so only those reach the program.
  check(::pipe2(in.data(), O_CLOEXEC) == 0 && ::pipe2(out.data(), O_CLOEXEC) == 0 &&
            ::pipe2(err.data(), O_CLOEXEC) == 0,
        "pipe");

  // Built before fork, so at execv the child only uses memory that is already prepared.
  const CommandLine command(program, args);

  const pid_t pid = ::fork();
  check(pid >= 0, "fork");
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(err[1], 2);
    if (options.close_stdout) {
      ::close(1);
    } else {
      ::dup2(out[1], 1);
    }
    ::setsid();  // no controlling terminal: the password prompt must not find one
    // A failed chdir exits with 127, the same status as a failed exec, which the parent cannot
    // tell apart.
    if (options.working_dir && ::chdir(options.working_dir->c_str()) != 0) ::_exit(127);
    for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
    // Groups, then gid, then uid: once the uid is dropped the process could no longer change its
    // groups or gid.
    if (options.unprivileged && ::geteuid() == 0) {
      constexpr id_t kNobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        ::_exit(127);
      }
    }
    ::execv(command.program(), command.argv());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);

  // Feed stdin and drain both outputs together, so that neither side can block the other.
  ::signal(SIGPIPE, SIG_IGN);
  std::string_view pending = options.stdin_data;
  int stdin_fd = in[1];
  // With nothing to send, stdin is closed at once, so the child reads end of file immediately and
  // the loop has no stdin entry to watch.
  if (pending.empty()) {
    ::close(stdin_fd);
    stdin_fd = -1;
  }
  ProcessResult result;
  // poll skips entries with a negative fd, which is how a finished stream drops out of the loop.
  std::array<pollfd, 3> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {stdin_fd, POLLOUT, 0}}};
  std::array<std::string*, 2> sinks{&result.out, &result.err};
  int open_outputs = 2;
  while (open_outputs > 0 || fds[2].fd >= 0) {
    check(::poll(fds.data(), fds.size(), -1) >= 0 || errno == EINTR, "poll");
    for (std::size_t i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      // A read of 0 (end of file) or an error, including after a hangup, closes that output and
      // counts it as done.
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_outputs;
      }
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      // Partial writes advance pending. A failed write, such as after the child exits without
      // reading (SIGPIPE is ignored), closes stdin.
      const ssize_t n = ::write(fds[2].fd, pending.data(), pending.size());
      if (n > 0) pending.remove_prefix(static_cast<std::size_t>(n));
      if (n <= 0 || pending.empty()) {
        ::close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
  }
  int status = 0;
  check(::waitpid(pid, &status, 0) == pid, "waitpid");
  // A death by signal is reported the way a shell does it: SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace testkit
