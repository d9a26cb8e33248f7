// Stands in for the desktop's file manager on a private session bus: owns
// org.freedesktop.FileManager1 and appends each call it gets to a log file, one line per call:
// the method's name, then each URI, separated by tabs.
//
//   gui-file-manager-stub LOG_FILE
//
// Prints "ready" once the name is owned.
#include <gio/gio.h>

#include <cstdio>

namespace {

// The three methods have the same signature, an array of URIs and one string, which is the
// "(as&s)" shape that record_call reads.
constexpr const char* kInterface = R"(
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowFolders"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowItemProperties"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>)";

// Set once in main before the loop starts; record_call reopens this path on each call.
const char* log_path = nullptr;

void record_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                 GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  GVariantIter* uris = nullptr;
  const gchar* startup_id = nullptr;
  // "&s" borrows the string from parameters without copying it, while "as" yields a new iterator
  // that has to be freed below.
  g_variant_get(parameters, "(as&s)", &uris, &startup_id);
  // The file is opened in append mode and closed on each call, so the line is on disk before the
  // reply below is sent.
  if (FILE* log = std::fopen(log_path, "a")) {
    std::fputs(method, log);
    const gchar* uri = nullptr;
    while (g_variant_iter_next(uris, "&s", &uri)) std::fprintf(log, "\t%s", uri);
    std::fputs("\n", log);
    std::fclose(log);
  }
  g_variant_iter_free(uris);
  // A null value replies with no results; the caller gets the same reply whether or not the log
  // line was written.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gui-file-manager-stub LOG_FILE\n");
    return 2;
  }
  log_path = argv[1];
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // The context sits on main's stack, which outlives the loop, so the pointer handed to the
  // callbacks stays valid.
  struct Context {
    GDBusNodeInfo* node;
    GMainLoop* loop;
  } context{node, loop};

  // The unary + turns each capture-free lambda into the plain function pointer the C API needs.
  // Getting the bus registers the object, getting the name prints "ready", and losing the name
  // quits the loop.
  g_bus_own_name(
      G_BUS_TYPE_SESSION, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
      +[](GDBusConnection* connection, const gchar*, gpointer data) {
        // Static so that the vtable outlives this callback; only method calls are handled, with no
        // property get or set.
        static const GDBusInterfaceVTable vtable{record_call, nullptr, nullptr, {}};
        auto* context = static_cast<Context*>(data);
        g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1",
                                          context->node->interfaces[0], &vtable, nullptr, nullptr,
                                          nullptr);
      },
      +[](GDBusConnection*, const gchar*, gpointer) {
        // GIO calls this after the bus-acquired callback, so the object is already registered; the
        // flush lets a reader on a pipe see the line at once.
        std::printf("ready\n");
        std::fflush(stdout);
      },
      +[](GDBusConnection*, const gchar*, gpointer data) {
        g_main_loop_quit(static_cast<Context*>(data)->loop);
      },
      &context, nullptr);
  g_main_loop_run(loop);
  // Reached only after the loop quits, which happens only when the name is lost or never obtained.
  return 1;
}
