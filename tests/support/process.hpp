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
};

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const ProcessOptions& options = {});

// The executable under test.
std::string program_path();

}  // namespace testkit
