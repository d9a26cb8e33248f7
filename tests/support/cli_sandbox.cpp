/*
 * Gives each test a fresh scratch root (root_) holding a work folder and a tmp folder, and runs
 * the executable from that work folder with TMPDIR pointing at tmp. The put helpers write inputs
 * there and hand back the name as given, which resolves because runs start in work_. put_zip
 * builds archives through Python's zipfile module from staged copies of the contents. lines_of
 * splits captured output for line-by-line checks.
 */
#include "cli_sandbox.hpp"

#include <algorithm>
#include <stdexcept>

namespace testkit {

namespace fs = std::filesystem;

// work_ and temp_ are built from root_, which works only because root_ is declared before them in
// the class and members are initialised in declaration order.
CliSandbox::CliSandbox() : work_(root_ / "work"), temp_(root_ / "tmp") {
  fs::create_directories(work_);
  fs::create_directories(temp_);
}

ProcessResult CliSandbox::run(const std::vector<std::string>& args, ProcessOptions options) const {
  // These two settings replace whatever the caller put in options; other environment entries it
  // set still reach the process.
  options.working_dir = work_;
  options.env["TMPDIR"] = temp_.string();
  return run_process(program_path(), args, options);
}

std::string CliSandbox::put(std::string_view name, std::string_view contents) const {
  write_file(work_ / name, contents);
  return std::string(name);
}

std::string CliSandbox::put_zip(
    std::string_view name, const std::vector<std::pair<std::string, std::string>>& entries) const {
  const fs::path staging = root_ / "zip-staging";
  fs::create_directories(staging);
  // The script reads argv[1] as the archive to write, then pairs of (name inside the archive, file
  // to read it from).
  std::vector<std::string> args = {
      "-c",
      "import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    for i in range(2, len(sys.argv), 2):\n"
      "        z.write(sys.argv[i + 1], arcname=sys.argv[i])\n",
      (work_ / name).string()};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Each entry's contents go to a numbered staging file, so an archive name need not be a usable
    // local path; the name is passed separately as arcname.
    const fs::path source = staging / std::to_string(i);
    write_file(source, entries[i].second);
    args.push_back(entries[i].first);
    args.push_back(source.string());
  }
  const ProcessResult made = run_process("/usr/bin/python3", args);
  if (made.status != 0) throw std::runtime_error("making a zip failed: " + made.err);
  fs::remove_all(staging);
  return std::string(name);
}

std::vector<std::string> CliSandbox::work_listing() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(work_)) {
    names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  return names;
}

// A final line break adds no empty line, but inner empty lines stay: "a\nb\n" gives {"a", "b"},
// "a\n\nb" gives {"a", "", "b"}, and "" gives none.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace testkit
