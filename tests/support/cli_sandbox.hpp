// A place to run the executable as a user would: a scratch working folder, a scratch
// temporary folder (TMPDIR), and helpers to put documents there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "encryptor.hpp"
#include "process.hpp"

namespace testkit {

class CliSandbox {
 public:
  CliSandbox();

  const std::filesystem::path& work() const { return work_; }
  const std::filesystem::path& temp() const { return temp_; }

  // Runs the executable in work() with TMPDIR set to temp(), on top of `options`.
  ProcessResult run(const std::vector<std::string>& args, ProcessOptions options = {}) const;

  // Writes a file under work() and returns its name as given.
  std::string put(std::string_view name, std::string_view contents) const;

  // Writes a .zip under work() holding the named entries, and returns its name as given.
  std::string put_zip(std::string_view name,
                      const std::vector<std::pair<std::string, std::string>>& entries) const;

  // The names under work(), sorted.
  std::vector<std::string> work_listing() const;

 private:
  ScratchDir root_;
  std::filesystem::path work_;
  std::filesystem::path temp_;
};

// The lines of a text, without their line breaks.
std::vector<std::string> lines_of(std::string_view text);

}  // namespace testkit
