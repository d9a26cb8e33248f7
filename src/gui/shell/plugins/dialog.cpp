// plugin:dialog: the native dialog for choosing a file to open.
#include <memory>

#include "gui/shell/page_reply.hpp"
#include "gui/shell/plugins/plugins.hpp"
#include "platform/path_text.hpp"

namespace veltrane::gui::shell {
namespace {

// The command's name as it appears in argument errors.
constexpr std::string_view kDialogOpen = "plugin:dialog|open";

// GTK matches filter patterns with letter case, so "cry" becomes "*.[cC][rR][yY]" to match
// ".cry" and ".CRY" alike.
std::string pattern_for_extension(std::string_view extension) {
  // For example, "cry" becomes "*.[cC][rR][yY]" and "mp3" becomes "*.[mM][pP]3". Characters other
  // than letters are copied as they are, glob characters included.
  std::string pattern = "*.";
  for (const char c : extension) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter) {
      pattern += '[';
      pattern += char(g_ascii_tolower(c));
      pattern += char(g_ascii_toupper(c));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

// The page's filters: [{name, extensions: [...]}, ...]; entries of another shape are skipped.
void add_filters(GtkFileChooser* chooser, const Arguments& options) {
  // Without a "filters" array no filter is added, and the chooser shows every file.
  const auto filters = options.find("filters");
  if (filters == options.end() || !filters->is_array()) return;
  for (const auto& entry : *filters) {
    const auto name = entry.find("name");
    const auto extensions = entry.find("extensions");
    if (name == entry.end() || !name->is_string() || extensions == entry.end() ||
        !extensions->is_array()) {
      continue;
    }
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, name->get<std::string>().c_str());
    for (const auto& extension : *extensions) {
      if (extension.is_string()) {
        gtk_file_filter_add_pattern(filter,
                                    pattern_for_extension(extension.get<std::string>()).c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

void answered(GtkNativeDialog* dialog, int response, gpointer data) {
  // Takes over the heap Responder allocated when the signal was connected and frees it once the
  // answer is given.
  const std::unique_ptr<Responder> respond(static_cast<Responder*>(data));
  if (response == GTK_RESPONSE_ACCEPT) {
    gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    // A chosen file without a local path resolves with null, the same answer as a cancelled
    // dialog; cancelling resolves rather than rejects.
    resolve_with(*respond, path ? nlohmann::ordered_json(platform::path_to_text(path))
                                : nlohmann::ordered_json(nullptr));
    g_free(path);
  } else {
    resolve_with(*respond, nullptr);
  }
  // Drops the reference from gtk_file_chooser_native_new, which kept the dialog alive until its
  // response.
  g_object_unref(dialog);
}

}  // namespace

// Missing or non-object options fall back to defaults. "multiple" or "directory" set to true is
// rejected; false or a non-boolean value is accepted. The dialog is modal over the context's
// window and is answered later through `answered`, so this function returns before the answer.
void dialog_open(const Arguments& args, PluginContext& context, const Responder& respond) {
  const auto found = args.find("options");
  const Arguments options =
      found != args.end() && found->is_object() ? *found : Arguments::object();
  for (const auto* key : {"multiple", "directory"}) {
    if (const auto flag = options.find(key);
        flag != options.end() && flag->is_boolean() && flag->get<bool>()) {
      return reject_with(respond, plugin_argument_error(kDialogOpen, std::string("options.") + key,
                                                        "false: one file is chosen"));
    }
  }
  const auto title = options.find("title");
  const std::string title_text =
      title != options.end() && title->is_string() ? title->get<std::string>() : "Open File";
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title_text.c_str(), context.window, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  add_filters(GTK_FILE_CHOOSER(dialog), options);
  // The responder is copied to the heap because the caller's reference does not outlive this call.
  g_signal_connect(dialog, "response", G_CALLBACK(answered), new Responder(respond));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace veltrane::gui::shell
