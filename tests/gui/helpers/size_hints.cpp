// Prints the smallest size that an X window asks its window manager for (WM_NORMAL_HINTS), as
// "WIDTH HEIGHT", or "none" when it asks for none.
//
//   gui-size-hints WINDOW_ID
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gui-size-hints WINDOW_ID\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "gui-size-hints: cannot open the display\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(display, window, &hints, &supplied) != 0 && (hints.flags & PMinSize) != 0) {
    std::printf("%d %d\n", hints.min_width, hints.min_height);
  } else {
    std::printf("none\n");
  }
  XCloseDisplay(display);
  return 0;
}
