// Answers to the page's calls over the message channel.
#pragma once

#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>
#include <string>

#include "gui/shell/app_command.hpp"

namespace veltrane::gui::shell {

// A responder for the call `reply` answers, made in the script context `context`: callable from any
// thread, the answer is completed on the main loop. The first answer counts and later ones are
// dropped; a call left without an answer (every copy of the responder dropped) is rejected, so the
// page never waits for nothing.
Responder make_page_responder(WebKitScriptMessageReply* reply, JSCContext* context);

// Shorthands for the shell's own commands.
void resolve_with(const Responder& respond, const nlohmann::ordered_json& result);
void reject_with(const Responder& respond, std::string text);

}  // namespace veltrane::gui::shell
