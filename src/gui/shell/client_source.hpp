// The page's client (client.js), embedded at build time.
#pragma once

#include <string_view>

namespace veltrane::gui::shell {

// One function expression that installs window.daride when called with the run's settings.
std::string_view client_source();

}  // namespace veltrane::gui::shell
