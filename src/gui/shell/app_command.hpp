// The application's commands as the shell runs them. The application hands the shell a table
// of names and handlers at start-up; the shell knows none of the commands themselves. Nothing
// here needs the window system.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "ostrak/secret.hpp"

namespace veltrane::gui::shell {

// One answer to the page: a resolved call carries the result as JSON text, a rejected one a
// plain text.
struct Reply {
  bool resolved;
  std::string text;
};

// Answers the page exactly once, from whichever thread finishes the work.
using Responder = std::function<void(Reply)>;

// A call's arguments: one JSON object, parsed once. Its texts may hold a password, so every
// one of them, and every buffer the parser used, is wiped when it is given back.
using Arguments =
    nlohmann::basic_json<std::map, std::vector, ostrak::SecretText, bool, std::int64_t,
                         std::uint64_t, double, ostrak::WipingAllocator>;

// The arguments of `command` from the text the page sent, which must hold one JSON object.
std::expected<Arguments, std::string> parse_arguments(std::string_view command,
                                                      std::string_view text);

// What a command answers: its result record, or the text that rejects the call.
using CommandResult = std::expected<nlohmann::ordered_json, std::string>;

struct AppCommand {
  std::string name;  // compared byte for byte
  // Runs on a worker thread and may block there.
  std::function<CommandResult(const Arguments& arguments)> run;
};

using CommandTable = std::vector<AppCommand>;

// Runs blocking work off the main thread (the worker pool; tests may run it inline).
using TaskRunner = std::function<void(std::function<void()>)>;

// If `table` has a command named `name`, hands `run` a task that runs it with `arguments` and
// answers through `respond`, and answers true at once. Otherwise answers false and leaves
// `respond` alone: the caller rejects the call as not found.
bool run_app_command(const CommandTable& table, std::string_view name, Arguments arguments,
                     const Responder& respond, const TaskRunner& run);

// A record as the page receives it: compact JSON with its keys in their order; a byte sequence
// that is not UTF-8 is written as U+FFFD rather than failing the reply.
std::string compact_json_text(const nlohmann::ordered_json& value);

}  // namespace veltrane::gui::shell
