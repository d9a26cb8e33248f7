/*
 * Receives the page's script messages on one named handler, checks each and dispatches it.
 * open_channel registers the handler and ties a heap Channel to the signal connection, which frees
 * it when the connection goes away. For each message, message_received makes a responder for the
 * reply and decodes the message with read_call and string_at. It refuses the call unless the view
 * shows the application's page and the key matches. route then parses the arguments and tries the
 * plugin commands before the application's command table, whose commands run on the worker pool.
 */
#include "gui/shell/channel.hpp"

#include <cstring>
#include <optional>
#include <utility>

#include "gui/shell/asset_scheme.hpp"
#include "gui/shell/page_reply.hpp"
#include "gui/shell/worker_pool.hpp"
#include "ostrak/secret.hpp"

namespace veltrane::gui::shell {
namespace {

// State shared by every message on the handler; the signal connection owns it, and `plugins` is
// only referenced.
struct Channel {
  WebKitWebView* view;
  PluginContext& plugins;
  std::string key;
  CommandTable commands;
};

// A call arrives as [key, command, arguments as JSON text]. The arguments may hold a
// password: they are read straight into wiped text.
struct Call {
  std::string key;
  std::string command;
  ostrak::SecretText arguments;
};

// Gives nothing for an item that is not a string. The characters JavaScriptCore hands out are
// wiped before they are freed, after `text` has been built from them, so argument text such as a
// password is not left behind in freed memory.
std::optional<ostrak::SecretText> string_at(JSCValue* array, unsigned index) {
  JSCValue* item = jsc_value_object_get_property_at_index(array, index);
  std::optional<ostrak::SecretText> text;
  if (jsc_value_is_string(item)) {
    gchar* chars = jsc_value_to_string(item);
    text.emplace(chars);
    ostrak::wipe_memory(chars, std::strlen(chars));
    g_free(chars);
  }
  g_object_unref(item);
  return text;
}

// Needs an array whose first three items are strings; further items are ignored. For example,
// ["k", "open", "{}"] gives a Call, while ["k", "open", {}] gives nothing because the arguments
// are not JSON text.
std::optional<Call> read_call(JSCValue* message) {
  if (!jsc_value_is_array(message)) return std::nullopt;
  auto key = string_at(message, 0);
  auto command = string_at(message, 1);
  auto arguments = string_at(message, 2);
  if (!key || !command || !arguments) return std::nullopt;
  // Key and command become plain strings, but the arguments are moved so they stay in wiped text.
  return Call{std::string(*key), std::string(*command), std::move(*arguments)};
}

// Arguments are parsed once, before any lookup, so a malformed call is rejected whatever its
// command. Plugin names are looked up first, so a plugin command hides an application command of
// the same name. run_app_command answers false only when the table has no such command.
void route(Channel& channel, const Call& call, const Responder& respond) {
  auto arguments = parse_arguments(call.command, call.arguments);
  if (!arguments) return reject_with(respond, std::move(arguments.error()));
  if (const auto plugin = find_plugin_command(call.command)) {
    return (*plugin)(*arguments, channel.plugins, respond);
  }
  if (!run_app_command(channel.commands, call.command, std::move(*arguments), respond,
                       run_in_worker_pool)) {
    reject_with(respond, "command `" + call.command + "` not found");
  }
}

gboolean message_received(WebKitUserContentManager*, JSCValue* message,
                          WebKitScriptMessageReply* reply, gpointer data) {
  auto& channel = *static_cast<Channel*>(data);
  const Responder respond = make_page_responder(reply, jsc_value_get_context(message));
  auto call = read_call(message);
  // A foreign page, an unreadable message and a wrong key all get the same text, so the page
  // cannot tell which check failed. The URI is checked on every message because the view's current
  // page can change. Returning TRUE tells WebKit the reply will be given.
  if (!is_page_uri(webkit_web_view_get_uri(channel.view)) || !call || call->key != channel.key) {
    reject_with(respond, "calls are answered only for the application's own page");
    return TRUE;
  }
  route(channel, *call, respond);
  return TRUE;
}

}  // namespace

// The handler is registered in the default script world (null world name). The destroy notify
// deletes the Channel when the signal is disconnected or the manager is finalized.
void open_channel(WebKitUserContentManager* manager, WebKitWebView* view, PluginContext& plugins,
                  std::string key, CommandTable commands) {
  const std::string name(kChannelName);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, name.c_str(),
                                                                         nullptr);
  g_signal_connect_data(
      manager, ("script-message-with-reply-received::" + name).c_str(),
      G_CALLBACK(message_received), new Channel{view, plugins, std::move(key), std::move(commands)},
      [](gpointer channel, GClosure*) { delete static_cast<Channel*>(channel); }, GConnectFlags{});
}

}  // namespace veltrane::gui::shell
