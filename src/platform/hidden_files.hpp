// The hidden output files that this process is writing. They outlive the process, so it
// removes them before it ends.
#pragma once

#include "ostrak/hidden_file_registry.hpp"

namespace veltrane::platform {

ostrak::HiddenFileRegistry& hidden_files_in_progress();

}  // namespace veltrane::platform
