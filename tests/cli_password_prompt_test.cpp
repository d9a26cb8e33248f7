// The hidden password prompt, typed on a real pseudo-terminal that is the program's
// controlling terminal, and the rules for the line that was read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <thread>

#include "cli/password_line.hpp"
#include "cli_sandbox.hpp"

namespace {

using testkit::CliSandbox;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("terminal test: ") + what);
}

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

// Reads from the pipe until `text` has arrived, and returns everything read.
std::string read_until(int fd, std::string_view text) {
  std::string seen;
  char byte = 0;
  while (seen.find(text) == std::string::npos && ::read(fd, &byte, 1) == 1) seen.push_back(byte);
  return seen;
}

struct TerminalRun {
  int status = -1;
  std::string out;
  std::string err;
  std::string echoed;  // what the program showed on the terminal
  bool echo_back_on = false;
};

// What the test does once the program waits at the prompt with echo off: it is given the
// terminal's master side and the program's process.
using PromptAction = std::function<void(int master, pid_t program)>;

// Starts the executable with a fresh pseudo-terminal as its controlling terminal (standard
// input, output and error are not the terminal), waits for the prompt and for echo to go
// off, then acts.
TerminalRun at_prompt(
    const CliSandbox& box, const std::vector<std::string>& args, const PromptAction& act,
    const std::function<void(termios&)>& adjust = [](termios&) {}) {
  int master = -1, slave = -1;
  check(::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0, "openpty");
  termios mode{};
  check(::tcgetattr(slave, &mode) == 0, "tcgetattr");
  adjust(mode);
  check(::tcsetattr(slave, TCSANOW, &mode) == 0, "tcsetattr");

  int out[2], err[2];
  check(::pipe(out) == 0 && ::pipe(err) == 0, "pipe");
  const testkit::CommandLine command(testkit::program_path(), args);

  const pid_t pid = ::fork();
  check(pid >= 0, "fork");
  if (pid == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    const int null_fd = ::open("/dev/null", O_RDONLY);
    ::dup2(null_fd, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (const int fd : {null_fd, slave, master, out[0], out[1], err[0], err[1]}) ::close(fd);
    if (::chdir(box.work().c_str()) != 0) ::_exit(127);
    ::setenv("TMPDIR", box.temp().c_str(), 1);
    ::execv(command.program(), command.argv());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);

  TerminalRun run;
  run.out = read_until(out[0], "Enter password: ");
  // Echo is switched off once the program has opened the terminal; type only then.
  for (int waited = 0; waited < 20'000; ++waited) {
    termios now{};
    if (::tcgetattr(master, &now) == 0 && (now.c_lflag & ECHO) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  act(master, pid);
  run.out += read_all(out[0]);
  run.err = read_all(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  termios after{};
  check(::tcgetattr(master, &after) == 0, "tcgetattr after");
  run.echo_back_on = (after.c_lflag & ECHO) != 0;
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  run.echoed = read_all(master);
  for (const int fd : {master, slave, out[0], err[0]}) ::close(fd);
  return run;
}

TerminalRun type_password(
    const CliSandbox& box, const std::vector<std::string>& args, std::string_view typed,
    const std::function<void(termios&)>& adjust = [](termios&) {}) {
  const auto type = [typed](int master, pid_t) {
    check(::write(master, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size()),
          "typing");
  };
  return at_prompt(box, args, type, adjust);
}

// The terminal hands over the bytes as typed: no CR-to-LF mapping, no kill character.
void literal_line(termios& mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  mode.c_cc[VKILL] = _POSIX_VDISABLE;
}

struct PromptCase {
  std::string name;
  std::string typed;
  std::function<void(termios&)> adjust;
  std::string error;  // empty: decryption succeeds
};

TEST(CliPasswordPrompt, ReadsAHiddenLineFromTheTerminal) {
  const auto keep = [](termios&) {};
  const std::vector<PromptCase> cases = {
      {"typed and Enter", "correct horse\r", keep, ""},
      {"Ctrl-U erases, by the terminal",
       "wrong\x15"
       "correct horse\r",
       keep, ""},
      {"Ctrl-U erases, by the program",
       "wr\x15ong\x15"
       "correct horse\r\n",
       literal_line, ""},
      {"CR LF ends the line", "correct horse\r\n", literal_line, ""},
      {"input ends before a line break", "correct horse\x04\x04", keep, "Failed to read password"},
      {"not UTF-8", "\xff\xfe\r", keep, "Failed to read password"},
      {"wrong password", "correct horse!\r", keep, "AES-GCM decryption error: InvalidPassword"},
  };
  const std::string document =
      testkit::make_document(testkit::DocumentRecipe{}, testkit::bytes_of("secret contents"));
  for (const auto& c : cases) {
    const CliSandbox box;
    box.put("doc.cry", document);
    const auto run = type_password(box, {"decrypt", "-i", "doc.cry"}, c.typed, c.adjust);
    EXPECT_EQ(run.echoed, "") << c.name;
    EXPECT_TRUE(run.echo_back_on) << c.name;
    if (c.error.empty()) {
      EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
      EXPECT_EQ(run.out, "Enter password: \nSuccessfully decrypted to: report.pdf\n") << c.name;
      EXPECT_EQ(testkit::read_file(box.work() / "report.pdf"), "secret contents") << c.name;
    } else {
      EXPECT_EQ(run.status, 1) << c.name;
      EXPECT_EQ(run.out, "Enter password: \n") << c.name;
      EXPECT_EQ(run.err, "Error: " + c.error + "\n") << c.name;
    }
  }
}

TEST(CliPasswordPrompt, CtrlCAtThePromptLeavesEchoOn) {
  const CliSandbox box;
  box.put("doc.cry", testkit::make_document(testkit::DocumentRecipe{}, testkit::bytes_of("x")));
  const auto run = type_password(box, {"decrypt", "-i", "doc.cry"}, "half typed\x03");
  EXPECT_EQ(run.status, 128 + SIGINT);
  EXPECT_EQ(run.out, "Enter password: ");
  EXPECT_TRUE(run.echo_back_on);
  EXPECT_EQ(box.work_listing(), std::vector<std::string>{"doc.cry"});
}

// Any signal that ends the program at the prompt ends it with echo back on.
TEST(CliPasswordPrompt, EndingSignalsAtThePromptLeaveEchoOn) {
  const CliSandbox box;
  box.put("doc.cry", testkit::make_document(testkit::DocumentRecipe{}, testkit::bytes_of("x")));
  for (const int signal_number : {SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                  SIGXCPU, SIGPWR, SIGRTMIN, SIGRTMAX, SIGSEGV, SIGABRT}) {
    const auto run =
        at_prompt(box, {"decrypt", "-i", "doc.cry"}, [signal_number](int, pid_t program) {
          check(::kill(program, signal_number) == 0, "kill");
        });
    EXPECT_EQ(run.status, 128 + signal_number) << strsignal(signal_number);
    EXPECT_TRUE(run.echo_back_on) << strsignal(signal_number);
  }
  EXPECT_EQ(box.work_listing(), std::vector<std::string>{"doc.cry"});
}

// Standard output that cannot take the prompt ("Enter password: " goes out unbuffered).
TEST(CliPasswordPrompt, APromptThatCannotBeWrittenIsAFlushFailure) {
  const CliSandbox box;
  box.put("doc.cry", testkit::make_document(testkit::DocumentRecipe{}, testkit::bytes_of("x")));
  testkit::ProcessOptions options;
  options.standard_output = testkit::ProcessOptions::Output::Full;
  const auto result = box.run({"decrypt", "-i", "doc.cry"}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: Failed to flush stdout\n");
  EXPECT_EQ(box.work_listing(), std::vector<std::string>{"doc.cry"});
}

TEST(CliPasswordPrompt, PromptComesBetweenTheDocumentLinesAndTheDerivation) {
  const CliSandbox box;
  box.put("doc.cry", testkit::make_document(testkit::DocumentRecipe{}, testkit::bytes_of("x")));
  const auto run = type_password(box, {"decrypt", "-v", "-i", "doc.cry"}, "correct horse\r");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  Output: report.pdf\nEnter password: \nDeriving encryption key...\n"),
            std::string::npos)
      << run.out;
}

TEST(CliPasswordPrompt, LineRules) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"pw\n", "pw"},
      {"pw\r\n", "pw"},
      {"pw\r\r\n", "pw\r"},  // only one CR LF is the line break
      {"\n", ""},
      {"a\x15\n", ""},
      {"a\x15"
       "b\x15"
       "c\r\n",
       "c"},
      {"p\xc3\xa4ss\n", "p\xc3\xa4ss"},
      {"pw", std::nullopt},
      {"pw\r", std::nullopt},
      {"", std::nullopt},
      {"\xc3\n", std::nullopt},
      {"\xed\xa0\x80\n", std::nullopt},  // an encoded surrogate
      {"\xff\x15ok\n", std::nullopt},    // checked before Ctrl-U drops the bad byte
  };
  for (const auto& [line, expected] : cases) {
    const auto password = veltrane::cli::password_from_line(ostrak::SecretText(line));
    EXPECT_EQ(password.has_value(), expected.has_value()) << testing::PrintToString(line);
    if (password && expected) {
      EXPECT_EQ(std::string_view(*password), *expected) << testing::PrintToString(line);
    }
  }
}

}  // namespace
