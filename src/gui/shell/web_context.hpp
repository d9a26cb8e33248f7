// The web engine's context for the window: stored data, language, the page's scheme.
#pragma once

#include <webkit2/webkit2.h>

#include "gui/shell/app_context.hpp"

namespace veltrane::gui::shell {

// A context that keeps the page's local storage in `app.data_folder` across runs, reports
// `app.language` as the user's language and serves the embedded page on the app scheme.
WebKitWebContext* create_web_context(const AppContext& app);

}  // namespace veltrane::gui::shell
