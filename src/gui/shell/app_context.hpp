// What the window needs from the settings, the embedded page and the environment, gathered
// once at start-up.
#pragma once

#include <expected>
#include <string>

#include "gui/shell/language_tag.hpp"

namespace veltrane::gui::shell {

struct AppContext {
  std::string client_script;  // the page's client with this run's settings, ready to inject
  std::string channel_key;    // known to the client alone: calls carry it
  std::string language;       // the page's language tag
  std::string data_folder;    // the web view's stored data (local storage)
  std::string cache_folder;
  bool automation = false;  // WebKitWebDriver may drive the window
};

// Checks that the embedded page holds its main page and gathers the rest from
// `environment`: DARIDE_AUTOMATION ("1" allows automation), DARIDE_UPDATE_URL (handed to the
// page), the locale variables, and the data folders. Fails with a text saying what is wrong.
std::expected<AppContext, std::string> build_app_context(const EnvironmentReader& environment);

}  // namespace veltrane::gui::shell
