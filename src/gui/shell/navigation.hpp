// Where the web view may go.
#pragma once

#include <webkit2/webkit2.h>

namespace veltrane::gui::shell {

// Lets `view` navigate only within the application's own scheme and open no new window. A
// left click on a link to a web, mailto or tel address that asks for a new window (its target,
// or Ctrl or Shift held) goes to the desktop's handler instead; any other navigation, a
// dropped file included, is refused.
void guard_navigation(WebKitWebView* view);

}  // namespace veltrane::gui::shell
