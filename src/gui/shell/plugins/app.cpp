// plugin:app: the application's own information.
#include "gui/shell/page_reply.hpp"
#include "gui/shell/plugins/plugins.hpp"
#include "gui/shell/settings.hpp"

namespace veltrane::gui::shell {

void app_version(const Arguments&, PluginContext&, const Responder& respond) {
  resolve_with(respond, kAppSettings.version);
}

}  // namespace veltrane::gui::shell
