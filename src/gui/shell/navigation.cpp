/*
 * Answers the view's decide-policy signal. Navigation to the application's own page is used; every
 * other navigation or new-window request is ignored. Before ignoring it, a left-click link to one
 * of the desktop schemes that asks for a new window is launched with the default handler.
 */
#include "gui/shell/navigation.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "gui/shell/asset_scheme.hpp"

namespace veltrane::gui::shell {
namespace {

constexpr std::array<std::string_view, 4> kDesktopSchemes = {"http", "https", "mailto", "tel"};
constexpr guint kLeftButton = 1;

// A new window is asked for either by WebKit's decision type (a link's target) or by Ctrl or Shift
// held on an ordinary navigation.
bool wants_new_window(WebKitPolicyDecisionType type, WebKitNavigationAction* action) {
  const auto modifiers = webkit_navigation_action_get_modifiers(action);
  return type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
         (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0;
}

bool is_desktop_link(WebKitPolicyDecisionType type, WebKitNavigationAction* action,
                     const char* uri) {
  // Only link clicks with the left button qualify; a middle click, a script navigation or a form
  // submission is simply ignored.
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
      webkit_navigation_action_get_mouse_button(action) != kLeftButton ||
      !wants_new_window(type, action)) {
    return false;
  }
  // g_uri_parse_scheme answers null for text without a valid scheme, and such a URI is not
  // launched.
  gchar* scheme = g_uri_parse_scheme(uri);
  const bool known = scheme && std::ranges::find(kDesktopSchemes, std::string_view(scheme)) !=
                                   kDesktopSchemes.end();
  g_free(scheme);
  return known;
}

gboolean decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                gpointer) {
  // Response decisions are left to WebKit's default handling by returning FALSE.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Only a navigation action is used, so a new-window request even for the page's own URI is
  // ignored and no second window opens.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_page_uri(uri)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  if (is_desktop_link(type, action, uri)) {
    // Launched without a callback, so a failure to open the URI is not reported.
    g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, nullptr, nullptr);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

void guard_navigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide), nullptr);
}

}  // namespace veltrane::gui::shell
