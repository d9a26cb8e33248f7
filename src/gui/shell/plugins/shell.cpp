// plugin:shell: opening a link with the desktop's default handler.
#include <gio/gio.h>

#include <memory>

#include "gui/shell/open_rule.hpp"
#include "gui/shell/page_reply.hpp"
#include "gui/shell/plugins/plugins.hpp"

namespace veltrane::gui::shell {
namespace {

constexpr std::string_view kShellOpen = "plugin:shell|open";

void launched(GObject*, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Responder> respond(static_cast<Responder*>(data));
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &error))
    return resolve_with(*respond, nullptr);
  reject_with(*respond, error->message);
  g_error_free(error);
}

}  // namespace

void shell_open(const Arguments& args, PluginContext&, const Responder& respond) {
  const auto path = args.find("path");
  if (path == args.end() || !path->is_string()) {
    return reject_with(respond, plugin_argument_error(kShellOpen, "path", "a string"));
  }
  // Only the default handler opens links: no program of the page's choosing runs.
  if (const auto with = args.find("with"); with != args.end() && !with->is_null()) {
    return reject_with(respond, "opening a link with a chosen program is not allowed");
  }
  const auto url = path->get<std::string>();
  if (!may_open_url(url)) {
    return reject_with(respond, "not allowed to open \"" + url +
                                    "\": only mailto:, tel:, http:// and https:// links open");
  }
  g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, launched,
                                          new Responder(respond));
}

}  // namespace veltrane::gui::shell
