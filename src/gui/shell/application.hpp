// The GTK application: the main loop and its one window.
#pragma once

#include <expected>
#include <string>

#include "gui/shell/app_command.hpp"
#include "gui/shell/app_context.hpp"

namespace veltrane::gui::shell {

// Whether the environment names a display to open a window on (DISPLAY or WAYLAND_DISPLAY).
bool display_named(const EnvironmentReader& environment);

// Opens the window when the main loop is first ready and runs the loop until the window
// closes or SIGTERM, SIGHUP or SIGINT asks the program to end (one that the process was
// started ignoring stays ignored); the page may call the application's `commands`. Answers
// that signal, or 0 when the window closed. Fails, before any window, when GTK cannot start
// (no display can be opened).
std::expected<int, std::string> run_application(const AppContext& app,
                                                const CommandTable& commands);

}  // namespace veltrane::gui::shell
