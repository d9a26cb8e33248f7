#include "gui/shell/automation.hpp"

namespace veltrane::gui::shell {
namespace {

WebKitWebView* main_view_for_session(WebKitAutomationSession*, gpointer view) {
  return WEBKIT_WEB_VIEW(view);
}

void session_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  g_signal_connect(session, "create-web-view", G_CALLBACK(main_view_for_session), view);
}

}  // namespace

void allow_automation(WebKitWebContext* context, WebKitWebView* main_view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(session_started), main_view);
}

}  // namespace veltrane::gui::shell
