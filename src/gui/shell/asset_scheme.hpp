// The application's own scheme, which serves the embedded page.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace veltrane::gui::shell {

// "app://localhost/" followed by `path` without its leading "/".
std::string page_uri(std::string_view path);

// Whether `uri` (which may be null) is on the application's own origin.
bool is_page_uri(const char* uri);

// Serves the embedded page's files on the application's scheme in `context`: each one
// decompressed, with the content type of its extension; any other path or host answers 404.
void register_page_scheme(WebKitWebContext* context);

}  // namespace veltrane::gui::shell
