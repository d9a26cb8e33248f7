/*
 * Takes GTK's drag signals on the web view and turns file drags into page events. One DropState,
 * shared by the four handlers, lives until the drag-data-received connection is destroyed. While
 * the pointer moves over the view, motion asks once per drag for the URI list. drag_data_received
 * then emits drag-over, or drag-drop when the data answers a drop. leave is put off to an idle
 * callback so that a drop arriving first can cancel it.
 */
#include "gui/shell/drops.hpp"

#include <optional>
#include <string>
#include <vector>

#include "platform/path_text.hpp"

namespace veltrane::gui::shell {
namespace {

struct DropState {
  EventRegistry& events;
  // Events emitted before the paths arrive carry an empty list.
  std::optional<std::vector<std::string>> paths;  // once the source has told them
  bool asked = false;                             // for the paths, during this drag
  // Tells drag_data_received whether the data answers a drop or the motion's request.
  bool dropping = false;
  int x = 0;
  int y = 0;
  guint pending_leave = 0;  // idle source that reports the leave
};

GdkAtom uri_list() {
  return gdk_atom_intern_static_string("text/uri-list");
}

bool offers_files(GdkDragContext* context) {
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list()) return true;
  }
  return false;
}

// URIs that name no local file (g_filename_from_uri fails) are skipped, so there may be fewer
// paths than URIs; their order is kept.
std::vector<std::string> local_paths(GtkSelectionData* data) {
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** uri = uris; uri && *uri; ++uri) {
    if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
      paths.push_back(platform::path_to_text(path));
      g_free(path);
    }
  }
  g_strfreev(uris);
  return paths;
}

// For example {"paths": ["/tmp/a.cry"], "position": {"x": 10, "y": 20}}; ordered_json keeps
// "paths" first.
nlohmann::ordered_json paths_at(const DropState& state) {
  return {{"paths", state.paths.value_or(std::vector<std::string>{})},
          {"position", {{"x", state.x}, {"y", state.y}}}};
}

void forget_drag(DropState& state) {
  state.paths.reset();
  state.asked = false;
  state.dropping = false;
}

void cancel_pending_leave(DropState& state) {
  if (state.pending_leave) g_source_remove(state.pending_leave);
  state.pending_leave = 0;
}

// A motion means the drag is still over the view, so a pending leave is cancelled. A drag without
// a URI list is refused with no action but still returns TRUE, so WebKit never handles it. Until
// the requested data arrives, motions emit nothing.
gboolean motion(GtkWidget* view, GdkDragContext* context, int x, int y, guint time, gpointer data) {
  auto& state = *static_cast<DropState*>(data);
  cancel_pending_leave(state);
  if (!offers_files(context)) {
    gdk_drag_status(context, GdkDragAction{}, time);
    return TRUE;
  }
  state.x = x;
  state.y = y;
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  if (state.paths) {
    state.events.emit("daride://drag-over", paths_at(state));
  } else if (!state.asked) {
    state.asked = true;
    gtk_drag_get_data(view, context, uri_list(), time);
  }
  return TRUE;
}

// GTK reports a leave just before every drop: the leave waits for the loop's next idle turn
// and a drop that comes first cancels it. Without this the page would see the drag end twice.
void leave(GtkWidget* view, GdkDragContext*, guint, gpointer data) {
  auto& state = *static_cast<DropState*>(data);
  // Stopping emission keeps WebKit's own leave handler from running.
  g_signal_stop_emission_by_name(view, "drag-leave");
  cancel_pending_leave(state);
  // The idle callback holds a raw pointer to the state; the connection's destroy notify cancels it
  // before the state is deleted.
  state.pending_leave = g_idle_add(
      [](gpointer data) -> gboolean {
        auto& state = *static_cast<DropState*>(data);
        // The id is cleared first because returning G_SOURCE_REMOVE ends the source, and a stale
        // id must not be removed again.
        state.pending_leave = 0;
        forget_drag(state);
        state.events.emit("daride://drag-leave", nullptr);
        return G_SOURCE_REMOVE;
      },
      &state);
}

// The data is requested again even when motion already has the paths, because `dropping` now
// routes the answer to drag-drop.
gboolean drop(GtkWidget* view, GdkDragContext* context, int x, int y, guint time, gpointer data) {
  auto& state = *static_cast<DropState*>(data);
  cancel_pending_leave(state);
  if (!offers_files(context)) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
  }
  state.dropping = true;
  state.x = x;
  state.y = y;
  gtk_drag_get_data(view, context, uri_list(), time);
  return TRUE;
}

void drag_data_received(GtkWidget* view, GdkDragContext* context, int, int,
                        GtkSelectionData* selection, guint, guint time, gpointer data) {
  auto& state = *static_cast<DropState*>(data);
  g_signal_stop_emission_by_name(view, "drag-data-received");
  state.paths = local_paths(selection);
  // An answer to motion's request only reports the hover and keeps the paths for later motions.
  if (!state.dropping) return state.events.emit("daride://drag-over", paths_at(state));
  state.events.emit("daride://drag-drop", paths_at(state));
  // Success is reported without deleting the source data; the state is then reset so the next drag
  // asks afresh.
  gtk_drag_finish(context, TRUE, FALSE, time);
  forget_drag(state);
}

}  // namespace

void forward_drops(WebKitWebView* view, EventRegistry& events) {
  // Connected before WebKit's own handlers, which then never see a drag: WebKit would open
  // a dropped file as a page.
  auto* state = new DropState{.events = events, .paths = std::nullopt};
  g_signal_connect(view, "drag-motion", G_CALLBACK(motion), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(leave), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(drop), state);
  g_signal_connect_data(
      view, "drag-data-received", G_CALLBACK(drag_data_received), state,
      [](gpointer state, GClosure*) {
        auto* drops = static_cast<DropState*>(state);
        // The pending leave is cancelled before the state is freed.
        cancel_pending_leave(*drops);
        delete drops;
      },
      GConnectFlags{});
}

}  // namespace veltrane::gui::shell
