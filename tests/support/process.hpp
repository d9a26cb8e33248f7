// Runs the program under test as a child process and captures what it printed.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

struct ProcessResult {
  int status = -1;  // the exit status, or 128 + signal number
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::optional<std::filesystem::path> working_dir;
  std::map<std::string, std::string> env;  // set on top of the test's own environment
  std::string stdin_data;                  // stdin is a pipe holding this, then closed
  bool close_stdout = false;               // start with standard output already closed
  // Tests that run as root start the program as the unprivileged user "nobody", so that file
  // permissions bind it; other tests start it as themselves.
  bool unprivileged = false;
};

// A command line in the form execv(2) takes: the program, its arguments, then a null.
class CommandLine {
 public:
  CommandLine(const std::string& program, const std::vector<std::string>& args);
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  const char* program() const { return words_.front().c_str(); }
  char* const* argv() const { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const ProcessOptions& options = {});

// The executable under test.
std::string program_path();

}  // namespace testkit
