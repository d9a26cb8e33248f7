// The application's one window and its web view.
#pragma once

#include <gtk/gtk.h>

#include "gui/shell/app_command.hpp"
#include "gui/shell/app_context.hpp"

namespace veltrane::gui::shell {

// Opens the window "main" of `application` with its web view on the embedded main page:
// the page's client injected, the channel open to the shell's plugins and to `commands`, drops
// forwarded, navigation guarded, and automation allowed when `app` says so.
void open_main_window(GtkApplication* application, const AppContext& app,
                      const CommandTable& commands);

}  // namespace veltrane::gui::shell
