// The content type a page file is served with, from its extension.
#pragma once

#include <string_view>

namespace veltrane::gui::shell {

// The type for `path`'s extension, compared without regard to letter case;
// "application/octet-stream" for an extension not in the table or none.
std::string_view content_type_for(std::string_view path);

}  // namespace veltrane::gui::shell
