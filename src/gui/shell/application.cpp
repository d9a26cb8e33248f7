#include "gui/shell/application.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <array>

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

// The signals that ask a desktop program to end: a logout, a closed terminal, Ctrl-C. Each
// ends the main loop as closing the window does, so that the program cleans up before it
// goes; the default action would end it where it stands.
constexpr std::array kEndingSignals{SIGTERM, SIGHUP, SIGINT};

struct LoopEnding {
  GApplication* application;
  int signal_number = 0;  // the signal that ended the loop; 0 while none has
};

struct SignalWatch {
  LoopEnding* ending;
  int signal_number;
};

gboolean end_loop_on_signal(gpointer watch_pointer) {
  const auto* watch = static_cast<SignalWatch*>(watch_pointer);
  if (watch->ending->signal_number == 0) watch->ending->signal_number = watch->signal_number;
  g_application_quit(watch->ending->application);
  return G_SOURCE_CONTINUE;
}

bool ignored(int signal_number) {
  struct sigaction current {};
  return ::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

bool display_named(const EnvironmentReader& environment) {
  const auto named = [&](std::string_view variable) {
    const auto value = environment(variable);
    return value && !value->empty();
  };
  return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

std::expected<int, std::string> run_application(const AppContext& app,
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
  LoopEnding ending{G_APPLICATION(application)};
  std::array<SignalWatch, kEndingSignals.size()> watches{};
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    watches[i] = {&ending, kEndingSignals[i]};
    if (!ignored(kEndingSignals[i])) {
      g_unix_signal_add(kEndingSignals[i], end_loop_on_signal, &watches[i]);
    }
  }
  g_application_run(G_APPLICATION(application), 0, nullptr);
  g_object_unref(application);
  // The watches stay: a second signal while the program cleans up must not cut that short.
  return ending.signal_number;
}

}  // namespace veltrane::gui::shell
