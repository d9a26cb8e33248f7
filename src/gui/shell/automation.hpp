// Driving the window from WebKitWebDriver, for the end-to-end tests.
#pragma once

#include <webkit2/webkit2.h>

namespace veltrane::gui::shell {

// Lets a WebDriver session started on `context` drive `main_view`, which must have been
// created controlled by automation. Closing the view through the session closes the window.
void allow_automation(WebKitWebContext* context, WebKitWebView* main_view);

}  // namespace veltrane::gui::shell
