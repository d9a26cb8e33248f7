#include "gui/shell/app_context.hpp"

#include <glib.h>

#include <nlohmann/json.hpp>

#include "gui/shell/channel.hpp"
#include "gui/shell/client_source.hpp"
#include "gui/shell/page_files.hpp"
#include "gui/shell/settings.hpp"

namespace veltrane::gui::shell {
namespace {

std::string random_key() {
  gchar* uuid = g_uuid_string_random();
  std::string key = uuid;
  g_free(uuid);
  return key;
}

std::string user_folder(const gchar* base) {
  gchar* folder = g_build_filename(base, std::string(kAppSettings.package_name).c_str(), nullptr);
  std::string path = folder;
  g_free(folder);
  return path;
}

// client.js is one function expression; the script calls it with the run's settings.
std::string client_script(const std::string& key, const EnvironmentReader& environment) {
  nlohmann::ordered_json config = {{"handler", kChannelName}, {"key", key}};
  if (const auto update_url = environment("DARIDE_UPDATE_URL")) config["updateUrl"] = *update_url;
  return std::string(client_source()) + "(" +
         config.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace) + ");\n";
}

}  // namespace

std::expected<AppContext, std::string> build_app_context(const EnvironmentReader& environment) {
  const auto main_page = find_page_file(kAppSettings.window.page);
  if (!main_page) {
    return std::unexpected(
        std::string("the embedded page's ") + std::string(kAppSettings.window.page) +
        (main_page.error() == PageFileError::NotFound ? " is missing" : " is damaged"));
  }
  AppContext context;
  context.channel_key = random_key();
  context.client_script = client_script(context.channel_key, environment);
  context.language = user_language_tag(environment);
  context.data_folder = user_folder(g_get_user_data_dir());
  context.cache_folder = user_folder(g_get_user_cache_dir());
  context.automation = environment("DARIDE_AUTOMATION") == "1";
  return context;
}

}  // namespace veltrane::gui::shell
