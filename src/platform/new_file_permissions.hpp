// The permissions that a newly created file gets.
#pragma once

#include <sys/types.h>

namespace veltrane::platform {

// 0666 less the process's umask, as open() with O_CREAT would apply it. Read without changing
// the umask, which umask() cannot do, so other threads are never affected.
mode_t new_file_permissions();

}  // namespace veltrane::platform
