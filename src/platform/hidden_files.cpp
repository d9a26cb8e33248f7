#include "platform/hidden_files.hpp"

namespace veltrane::platform {

ostrak::HiddenFileRegistry& hidden_files_in_progress() {
  // Never destroyed: commands still running when the process ends may use it to the last.
  static auto* const registry = new ostrak::HiddenFileRegistry;
  return *registry;
}

}  // namespace veltrane::platform
