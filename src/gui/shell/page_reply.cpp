#include "gui/shell/page_reply.hpp"

#include <atomic>
#include <memory>

#include "gui/shell/main_loop.hpp"

namespace veltrane::gui::shell {
namespace {

// The page's client reads a leading "1" as a result in JSON and "0" as a rejection's text.
// Replies are always strings: a structured reply would lose the key order, and an error
// reply would reach the page as an Error object instead of the text.
std::string encode(const Reply& reply) {
  return (reply.resolved ? "1" : "0") + reply.text;
}

// Takes over one reference to `reply` and to `context` (the message's script context) and
// completes the call on the main loop.
void complete_on_main_loop(WebKitScriptMessageReply* reply, JSCContext* context,
                           const Reply& answer) {
  run_on_main_loop([reply, context, text = encode(answer)] {
    JSCValue* value = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    g_object_unref(context);
    webkit_script_message_reply_unref(reply);
  });
}

class PendingCall {
 public:
  PendingCall(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  PendingCall(const PendingCall&) = delete;
  PendingCall& operator=(const PendingCall&) = delete;
  ~PendingCall() { answer({.resolved = false, .text = "the command ended without an answer"}); }

  void answer(const Reply& reply) {
    if (!answered_.exchange(true)) complete_on_main_loop(reply_, context_, reply);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::atomic<bool> answered_{false};
};

}  // namespace

Responder make_page_responder(WebKitScriptMessageReply* reply, JSCContext* context) {
  auto call = std::make_shared<PendingCall>(reply, context);
  return [call](Reply answer) { call->answer(answer); };
}

void resolve_with(const Responder& respond, const nlohmann::ordered_json& result) {
  respond({.resolved = true, .text = compact_json_text(result)});
}

void reject_with(const Responder& respond, std::string text) {
  respond({.resolved = false, .text = std::move(text)});
}

}  // namespace veltrane::gui::shell
