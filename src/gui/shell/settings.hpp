// The desktop application's settings, fixed when the executable is built.
#pragma once

#include <string_view>

namespace veltrane::gui::shell {

// The one window, "main".
struct WindowSettings {
  std::string_view title;
  std::string_view page;  // the path of the main page among the embedded files
  int width;              // logical pixels
  int height;
  // The smallest size at which the page's layout still holds in every language, a failure box
  // included: at 600 px wide the card with a wrong-password box below it needs 630 px.
  int min_width;
  int min_height;
  std::string_view background;  // shown until the page paints: the page's own middle blue
};

struct AppSettings {
  std::string_view product_name;
  std::string_view version;
  std::string_view package_name;
  std::string_view identifier;  // reverse-domain: the GTK application and desktop entry id
  std::string_view scheme;      // the page's own scheme: the page lives at scheme://localhost/
  WindowSettings window;
};

inline constexpr AppSettings kAppSettings = {
    .product_name = "Veltrane Daride",
    .version = VELTRANE_APP_VERSION,  // from the build, which also stamps the package
    .package_name = "vizaraze-vizedo",
    .identifier = "com.veltrane.Daride",
    .scheme = "app",
    .window = {.title = "Veltrane Daride",
               .page = "/index.html",
               .width = 800,
               .height = 750,
               .min_width = 600,
               .min_height = 640,
               .background = "#547794"},
};

}  // namespace veltrane::gui::shell
