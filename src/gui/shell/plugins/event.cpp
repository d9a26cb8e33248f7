// plugin:event: the page's subscriptions to window events.
#include "gui/shell/page_reply.hpp"
#include "gui/shell/plugins/plugins.hpp"

namespace veltrane::gui::shell {
namespace {

constexpr std::string_view kListen = "plugin:event|listen";
constexpr std::string_view kUnlisten = "plugin:event|unlisten";

bool is_id(const Arguments& args, std::string_view key) {
  const auto found = args.find(key);
  return found != args.end() && found->is_number_unsigned();
}

bool is_string(const Arguments& args, std::string_view key) {
  const auto found = args.find(key);
  return found != args.end() && found->is_string();
}

}  // namespace

void event_listen(const Arguments& args, PluginContext& context, const Responder& respond) {
  if (!is_string(args, "event")) {
    return reject_with(respond, plugin_argument_error(kListen, "event", "a string"));
  }
  if (!is_id(args, "handler")) {
    return reject_with(respond, plugin_argument_error(kListen, "handler", "a callback id"));
  }
  // One window: every target ("Any" or the window's label) reaches it.
  resolve_with(respond, context.events.listen(args["event"].get<std::string>(),
                                              args["handler"].get<std::uint64_t>()));
}

void event_unlisten(const Arguments& args, PluginContext& context, const Responder& respond) {
  if (!is_string(args, "event")) {
    return reject_with(respond, plugin_argument_error(kUnlisten, "event", "a string"));
  }
  if (!is_id(args, "eventId")) {
    return reject_with(respond, plugin_argument_error(kUnlisten, "eventId", "an event id"));
  }
  context.events.unlisten(args["event"].get<std::string>(), args["eventId"].get<std::uint64_t>());
  resolve_with(respond, nullptr);
}

}  // namespace veltrane::gui::shell
