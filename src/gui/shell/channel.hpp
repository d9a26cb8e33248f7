// The message channel between the page and the native side.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "gui/shell/app_command.hpp"
#include "gui/shell/plugins/plugins.hpp"

namespace veltrane::gui::shell {

// The script message handler the page's client posts to.
inline constexpr std::string_view kChannelName = "daride";

// Answers the calls that the page in `view` posts through `manager`: the shell's plugin
// commands on the main loop, the application's `commands` on the worker pool, anything else
// rejected as not found. Each call's arguments are parsed once, and a call whose arguments are
// not one JSON object is rejected. Only calls carrying `key` (known to the injected client
// alone) from the application's own page are answered. `plugins` must outlive the view.
void open_channel(WebKitUserContentManager* manager, WebKitWebView* view, PluginContext& plugins,
                  std::string key, CommandTable commands);

}  // namespace veltrane::gui::shell
