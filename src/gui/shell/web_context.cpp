#include "gui/shell/web_context.hpp"

#include "gui/shell/asset_scheme.hpp"

namespace veltrane::gui::shell {

WebKitWebContext* create_web_context(const AppContext& app) {
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", app.data_folder.c_str(),
                                      "base-cache-directory", app.cache_folder.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);

  // Without this the page's navigator.language comes from LANG as is and can read "C".
  const char* languages[] = {app.language.c_str(), nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
  register_page_scheme(context);
  return context;
}

}  // namespace veltrane::gui::shell
