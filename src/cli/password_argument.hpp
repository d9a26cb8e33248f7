// The password given on the command line, taken out of the process's arguments.
#pragma once

#include "cli/grammar.hpp"

namespace veltrane::cli {

// When `command`, parsed from `argv`, was given a password, overwrites with zero bytes the
// places in `argv` that gave it to -p or --password: the argument after "-p" or "--password"
// (or after a group of short switches ending in p), and the text after "--password=" or after
// the p of "-pTEXT". Other arguments, and every argument after "--", stay as they are. Once
// parsed, the password lives in wiped memory, and the process's argument list (which other
// users may read) no longer shows it.
void wipe_password_argument(const Cli& command, int argc, char** argv);

}  // namespace veltrane::cli
