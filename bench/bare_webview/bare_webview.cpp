// The benchmark's peer: a bare WebKitGTK window of the application's size that loads one page
// from its own "app" scheme: a line of text, as any page shows, and a box in the colour of the
// application's Browse button, centred as that button is. It paints as WebKit chooses; with
// `--paint-on-cpu` it paints on the CPU as the application's window does.
#include <webkit2/webkit2.h>

#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kPage =
    "<!doctype html><html><body style=\"margin:0\">"
    "<p style=\"text-align:center\">Drag &amp; drop a file here</p>"
    "<div style=\"width:160px;height:40px;margin:200px auto;background:#4299e1\"></div>"
    "</body></html>";

void serve(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage.data(), kPage.size(), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(kPage.size()), "text/html");
  g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 750);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "app", serve, nullptr, nullptr);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  if (argc > 1 && std::strcmp(argv[1], "--paint-on-cpu") == 0) {
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "app://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
}
