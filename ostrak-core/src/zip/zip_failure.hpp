// Why the reader refused an archive or an entry. The container maps every refusal to one
// error kind; the reason is for tests and debugging.
#pragma once

#include <string>

namespace ostrak::zip {

struct ZipFailure {
  std::string reason;
};

}  // namespace ostrak::zip
