// The report that `info` prints about a loaded document.
#pragma once

#include <string>
#include <string_view>

#include "cli/terminal_text.hpp"
#include "ostrak/document.hpp"

namespace veltrane::cli {

// The whole report, every line ended by a line break. `input` is the path as typed; with
// `verbose` the technical details follow. For a terminal, control characters within the
// lines are shown as escapes.
std::string format_info_report(std::string_view input, const ostrak::OstrakDoc& document,
                               bool verbose, Destination destination);

}  // namespace veltrane::cli
