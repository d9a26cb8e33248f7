// Files dropped on the window from other applications, as the page's window events.
#pragma once

#include <webkit2/webkit2.h>

#include "gui/shell/events.hpp"

namespace veltrane::gui::shell {

// Takes drag and drop on `view` from WebKit and emits "daride://drag-over" {paths, position},
// "daride://drag-leave" (null) and "daride://drag-drop" {paths, position} through `events`,
// with the local paths in drop order. `events` must outlive the view.
void forward_drops(WebKitWebView* view, EventRegistry& events);

}  // namespace veltrane::gui::shell
