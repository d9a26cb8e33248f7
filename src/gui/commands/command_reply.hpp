// What a command answers the page.
#pragma once

#include <string>

namespace veltrane::gui {

// One answer to the page: a resolved call carries the result as JSON text, a rejected one a
// plain text.
struct Reply {
  bool resolved;
  std::string text;
};

}  // namespace veltrane::gui
