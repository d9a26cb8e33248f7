#include "gui/shell/window.hpp"

#include <webkit2/webkit2.h>

#include <string>

#include "gui/shell/asset_scheme.hpp"
#include "gui/shell/automation.hpp"
#include "gui/shell/channel.hpp"
#include "gui/shell/drops.hpp"
#include "gui/shell/events.hpp"
#include "gui/shell/navigation.hpp"
#include "gui/shell/settings.hpp"
#include "gui/shell/web_context.hpp"
#include "gui/shell/window_icon.hpp"

namespace veltrane::gui::shell {
namespace {

// What the window's signal handlers share; freed with the window.
struct WindowState {
  explicit WindowState(GtkWindow* window, WebKitWebView* view)
      : events(view), plugins{window, events} {}
  EventRegistry events;
  PluginContext plugins;
};

GdkPixbuf* icon_pixbuf() {
  const auto icon = window_icon_image();
  return gdk_pixbuf_new_from_data(icon.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                  icon.height, icon.width * 4, nullptr, nullptr);
}

WebKitUserContentManager* content_with_client(const AppContext& app) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* client =
      webkit_user_script_new(app.client_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, client);
  webkit_user_script_unref(client);
  return content;
}

// A new page makes its subscriptions again; the old page's are gone with it.
void forget_old_page(WebKitWebView*, WebKitLoadEvent event, gpointer events) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<EventRegistry*>(events)->clear();
}

// A web process that dies (the out-of-memory killer, a crash) would leave the window blank for
// good while the program runs on: the page is loaded again and starts from its drop zone.
void reload_after_web_process_end(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                  gpointer) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  webkit_web_view_load_uri(view, page_uri(kAppSettings.window.page).c_str());
}

// From the first frame the window shows the page's colour: GTK's grey window and WebKit's white
// view would otherwise show for the seconds a loaded machine takes to paint the page.
void show_page_colour_until_painted(GtkWidget* window, WebKitWebView* view) {
  const std::string colour(kAppSettings.window.background);
  GdkRGBA rgba;
  gdk_rgba_parse(&rgba, colour.c_str());
  webkit_web_view_set_background_color(view, &rgba);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, ("window { background-color: " + colour + "; }").c_str(), -1,
                                  nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

// The page is one small form, which the CPU paints in a few milliseconds. WebKit's default, GPU
// painting, first sets up GL in the web process and builds a shader for each new kind of shape
// (gradient, shadow, dashed border, icon): the page's first frame reached the screen about
// 0.3 s later that way where GL renders in software, as in virtual machines and remote desktops.
void paint_on_cpu(WebKitWebView* view) {
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

void limit_size(GtkWindow* window) {
  GdkGeometry smallest{};
  smallest.min_width = kAppSettings.window.min_width;
  smallest.min_height = kAppSettings.window.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &smallest, GDK_HINT_MIN_SIZE);
}

}  // namespace

void open_main_window(GtkApplication* application, const AppContext& app,
                      const CommandTable& commands) {
  GtkWidget* window = gtk_application_window_new(application);
  const std::string title(kAppSettings.window.title);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), kAppSettings.window.width,
                              kAppSettings.window.height);
  limit_size(GTK_WINDOW(window));
  GdkPixbuf* icon = icon_pixbuf();
  gtk_window_set_icon(GTK_WINDOW(window), icon);
  g_object_unref(icon);

  WebKitWebContext* context = create_web_context(app);
  WebKitUserContentManager* content = content_with_client(app);
  // The automation flag is fixed when the view is created, so the view is created for it.
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                   "is-controlled-by-automation", app.automation ? TRUE : FALSE, nullptr));
  if (app.automation) allow_automation(context, view);
  paint_on_cpu(view);
  show_page_colour_until_painted(window, view);

  auto* state = new WindowState(GTK_WINDOW(window), view);
  g_object_set_data_full(G_OBJECT(window), "veltrane-window-state", state,
                         [](gpointer state) { delete static_cast<WindowState*>(state); });
  open_channel(content, view, state->plugins, app.channel_key, commands);
  g_object_unref(content);
  g_object_unref(context);
  forward_drops(view, state->events);
  guard_navigation(view);
  g_signal_connect(view, "load-changed", G_CALLBACK(forget_old_page), &state->events);
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(reload_after_web_process_end),
                   nullptr);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, page_uri(kAppSettings.window.page).c_str());
  gtk_widget_show_all(window);
}

}  // namespace veltrane::gui::shell
