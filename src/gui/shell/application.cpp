#include "gui/shell/application.hpp"

#include <gtk/gtk.h>

#include "gui/shell/settings.hpp"
#include "gui/shell/window.hpp"

namespace veltrane::gui::shell {
namespace {

struct Launch {
  const AppContext& app;
  const CommandTable& commands;
};

void activate(GtkApplication* application, gpointer data) {
  const auto& launch = *static_cast<const Launch*>(data);
  open_main_window(application, launch.app, launch.commands);
}

}  // namespace

bool display_named(const EnvironmentReader& environment) {
  const auto named = [&](std::string_view variable) {
    const auto value = environment(variable);
    return value && !value->empty();
  };
  return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

std::expected<void, std::string> run_application(const AppContext& app,
                                                 const CommandTable& commands) {
  const std::string name(kAppSettings.package_name);
  g_set_prgname(name.c_str());
  const std::string product(kAppSettings.product_name);
  g_set_application_name(product.c_str());
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return std::unexpected("cannot open the display " + std::string(display ? display : ""));
  }
  const std::string identifier(kAppSettings.identifier);
  // Each start opens its own window: a second start must not hand over to the first one.
  GtkApplication* application = gtk_application_new(identifier.c_str(), G_APPLICATION_NON_UNIQUE);
  Launch launch{app, commands};
  g_signal_connect(application, "activate", G_CALLBACK(activate), &launch);
  g_application_run(G_APPLICATION(application), 0, nullptr);
  g_object_unref(application);
  return {};
}

}  // namespace veltrane::gui::shell
