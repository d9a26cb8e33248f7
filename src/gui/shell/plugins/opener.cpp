// plugin:opener: showing a file in the desktop's file manager.
#include <gio/gio.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gui/shell/page_reply.hpp"
#include "gui/shell/plugins/plugins.hpp"
#include "platform/path_text.hpp"

namespace veltrane::gui::shell {
namespace {

constexpr std::string_view kReveal = "plugin:opener|reveal_item_in_dir";
constexpr int kFileManagerTimeoutMs = 10'000;

struct Reveal {
  Responder respond;
  std::vector<std::string> uris;  // of the files, for the file manager
  std::string folder_uri;         // of the first file's folder, for the fallback
};

std::string uri_of(GFile* file) {
  gchar* uri = g_file_get_uri(file);
  std::string text = uri;
  g_free(uri);
  return text;
}

// Without a file manager on the session bus, the folder opens without the file selected.
void open_folder(std::unique_ptr<Reveal> reveal) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(reveal->folder_uri.c_str(), nullptr, &error)) {
    return resolve_with(reveal->respond, nullptr);
  }
  reject_with(reveal->respond, error->message);
  g_error_free(error);
}

void shown(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> reveal(static_cast<Reveal*>(data));
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
  if (!answer) return open_folder(std::move(reveal));
  g_variant_unref(answer);
  resolve_with(reveal->respond, nullptr);
}

void bus_ready(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> reveal(static_cast<Reveal*>(data));
  GDBusConnection* bus = g_bus_get_finish(result, nullptr);
  if (!bus) return open_folder(std::move(reveal));
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  for (const auto& uri : reveal->uris) g_variant_builder_add(&uris, "s", uri.c_str());
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
                         kFileManagerTimeoutMs, nullptr, shown, reveal.release());
  g_object_unref(bus);
}

}  // namespace

void opener_reveal_item_in_dir(const Arguments& args, PluginContext&, const Responder& respond) {
  const auto paths = args.find("paths");
  const bool valid = paths != args.end() && paths->is_array() && !paths->empty() &&
                     std::ranges::all_of(*paths, [](const auto& path) { return path.is_string(); });
  if (!valid)
    return reject_with(respond, plugin_argument_error(kReveal, "paths", "a list of paths"));

  auto reveal = std::make_unique<Reveal>(Reveal{.respond = respond, .uris = {}, .folder_uri = {}});
  for (const auto& path : *paths) {
    GFile* file = g_file_new_for_path(platform::path_from_text(path.get<std::string>()).c_str());
    reveal->uris.push_back(uri_of(file));
    if (reveal->folder_uri.empty()) {
      GFile* folder = g_file_get_parent(file);
      reveal->folder_uri = uri_of(folder ? folder : file);
      if (folder) g_object_unref(folder);
    }
    g_object_unref(file);
  }
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, bus_ready, reveal.release());
}

}  // namespace veltrane::gui::shell
