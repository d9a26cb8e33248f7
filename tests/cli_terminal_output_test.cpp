// A document's texts on a terminal: its control characters (C0, DEL, C1) are shown as
// escapes, so a document cannot drive the terminal. To a pipe the bytes go out unchanged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

#include "cli_sandbox.hpp"

namespace {

using testkit::CliSandbox;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("terminal output test: ") + what);
}

struct TerminalRun {
  int status = -1;
  std::string shown;  // what reached the terminal
};

// Runs the executable in the sandbox with standard output on a fresh pseudo-terminal.
TerminalRun run_on_terminal(const CliSandbox& box, const std::vector<std::string>& args) {
  int master = -1, slave = -1;
  check(::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0, "openpty");
  termios mode{};
  check(::tcgetattr(slave, &mode) == 0, "tcgetattr");
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // line breaks arrive as written
  check(::tcsetattr(slave, TCSANOW, &mode) == 0, "tcsetattr");
  const testkit::CommandLine command(testkit::program_path(), args);

  const pid_t pid = ::fork();
  check(pid >= 0, "fork");
  if (pid == 0) {
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, 0);
    ::dup2(slave, 1);
    ::dup2(null_fd, 2);
    for (const int fd : {null_fd, slave, master}) ::close(fd);
    if (::chdir(box.work().c_str()) != 0) ::_exit(127);
    ::setenv("TMPDIR", box.temp().c_str(), 1);
    ::execv(command.program(), command.argv());
    ::_exit(127);
  }
  ::close(slave);
  TerminalRun run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) run.shown.append(buffer, n);
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// ESC ] 0 ; … BEL retitles the window; U+009B is the one-character CSI; DEL and a line
// break too.
constexpr std::string_view kHostileName =
    "a\x1b]0;owned\x07"
    "b\xc2\x9b"
    "2Jc\x7f\nd.pdf";
constexpr std::string_view kShownName = "a\\u001B]0;owned\\u0007b\\u009B2Jc\\u007F\\u000Ad.pdf";

std::string hostile_document() {
  testkit::DocumentRecipe recipe;
  recipe.file_name = std::string(kHostileName);
  return testkit::make_document(recipe, testkit::bytes_of("contents"));
}

bool contains(const std::string& text, std::string_view piece) {
  return text.find(piece) != std::string::npos;
}

TEST(CliTerminalOutput, ControlCharactersOfADocumentAreShownAsEscapes) {
  const CliSandbox box;
  box.put("doc.cry", hostile_document());

  const auto info = run_on_terminal(box, {"info", "-v", "doc.cry"});
  EXPECT_EQ(info.status, 0);
  EXPECT_TRUE(contains(info.shown, kShownName)) << info.shown;
  EXPECT_TRUE(contains(info.shown, "\u2022 Original file:")) << info.shown;  // not a C1 control

  const auto decrypt = run_on_terminal(box, {"decrypt", "-i", "doc.cry", "-p", "correct horse"});
  EXPECT_EQ(decrypt.status, 0);
  EXPECT_EQ(decrypt.shown, "Successfully decrypted to: " + std::string(kShownName) + "\n");
  EXPECT_EQ(testkit::read_file(box.work() / kHostileName), "contents");

  for (const std::string& shown : {info.shown, decrypt.shown}) {
    for (const char control : {'\x1b', '\x07', '\x7f'}) {
      EXPECT_FALSE(contains(shown, std::string_view(&control, 1))) << int(control);
    }
    EXPECT_FALSE(contains(shown, "\xc2\x9b"));
  }
}

TEST(CliTerminalOutput, AnythingButATerminalGetsTheBytesAsTheyAre) {
  const CliSandbox box;
  box.put("doc.cry", hostile_document());
  const auto info = box.run({"info", "-v", "doc.cry"});
  EXPECT_EQ(info.status, 0);
  EXPECT_TRUE(contains(info.out, "Original file:")) << info.out;
  EXPECT_TRUE(contains(info.out, std::string(kHostileName) + "\n")) << info.out;
}

}  // namespace
