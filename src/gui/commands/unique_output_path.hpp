// Free output names beside a chosen one: report.pdf, then report-1.pdf, report-2.pdf, … up
// to report-1000.pdf.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace veltrane::gui {

inline constexpr std::uint32_t kMaxNumberedNames = 1000;

// Candidate `index` for `chosen`: the chosen path itself for 0, else its folder ("." when it
// has none) joined with the stem, "-", the index and, when there is one, "." and the
// extension. archive.tar.gz gives archive.tar-1.gz, README gives README-1. The stem is
// "file" when the name has none or it is not UTF-8; an extension that is empty or not UTF-8
// counts as none. Letter case is kept.
std::filesystem::path output_candidate(const std::filesystem::path& chosen, std::uint32_t index);

struct FreeOutputName {
  std::filesystem::path path;
  std::uint32_t index;  // of the candidate, to go on from when the name is taken meanwhile
};

// The first candidate from `first` on with nothing under its name (not even a link that
// leads nowhere), or none when every candidate up to kMaxNumberedNames is taken. Creates
// nothing.
std::optional<FreeOutputName> unique_output_path(const std::filesystem::path& chosen,
                                                 std::uint32_t first = 0);

}  // namespace veltrane::gui
