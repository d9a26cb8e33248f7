/*
 * Runs the page's commands in tests without a window. dispatch parses the JSON argument text,
 * answers a parse failure itself, and hands the rest to the application's command table. call_text
 * wraps dispatch with an inline runner and a responder that keeps the last reply. TmpdirOverride
 * saves TMPDIR and puts it back around a scope.
 */
#include "command_calls.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace guitest {

void run_inline(std::function<void()> task) {
  task();
}

bool dispatch(std::string_view command, std::string_view arguments,
              const veltrane::gui::shell::Responder& respond,
              const veltrane::gui::shell::TaskRunner& run) {
  namespace shell = veltrane::gui::shell;
  auto parsed = shell::parse_arguments(command, arguments);
  if (!parsed) {
    respond({.resolved = false, .text = parsed.error()});
    // Returns true after a parse failure, since the rejection sent through respond is that call's
    // one reply.
    return true;
  }
  return shell::run_app_command(veltrane::gui::application_commands(), command, std::move(*parsed),
                                respond, run);
}

Reply call_text(std::string_view command, std::string_view arguments) {
  int replies = 0;
  Reply reply{false, "no reply"};
  const auto respond = [&](Reply answer) {
    ++replies;
    reply = std::move(answer);
  };
  EXPECT_TRUE(dispatch(command, arguments, respond, run_inline)) << command;
  EXPECT_EQ(replies, 1) << command;
  return reply;
}

Reply call(std::string_view command, const nlohmann::json& arguments) {
  return call_text(command, arguments.dump());
}

TmpdirOverride::TmpdirOverride(const std::string& folder) {
  // previous_ stays empty when TMPDIR was unset, so the destructor unsets it instead of setting an
  // empty value.
  if (const char* value = ::getenv("TMPDIR")) previous_ = value;
  ::setenv("TMPDIR", folder.c_str(), 1);
}

TmpdirOverride::~TmpdirOverride() {
  if (previous_) {
    ::setenv("TMPDIR", previous_->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

nlohmann::json resolved(const Reply& reply) {
  EXPECT_TRUE(reply.resolved) << reply.text;
  // Only a resolved reply's text is parsed; a rejected one fails the test through the expectation
  // above and gives null JSON.
  return reply.resolved ? nlohmann::json::parse(reply.text) : nlohmann::json();
}

}  // namespace guitest
