// The window's icon, embedded in the executable as RGBA pixels.
#pragma once

#include <cstdint>
#include <span>

namespace veltrane::gui::shell {

struct RgbaImage {
  int width;
  int height;
  std::span<const std::uint8_t> pixels;  // rows of width × 4 bytes, top to bottom
};

// Generated at build time from icons/.
RgbaImage window_icon_image();

}  // namespace veltrane::gui::shell
