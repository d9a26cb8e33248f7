#include "command_calls.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace guitest {

void run_inline(std::function<void()> task) {
  task();
}

Reply call_text(std::string_view command, std::string_view arguments) {
  int replies = 0;
  Reply reply{false, "no reply"};
  veltrane::gui::CommandRequest request{std::string(command), std::string(arguments),
                                        [&](Reply answer) {
                                          ++replies;
                                          reply = std::move(answer);
                                        }};
  EXPECT_TRUE(veltrane::gui::dispatch_command(request, run_inline)) << command;
  EXPECT_EQ(replies, 1) << command;
  return reply;
}

Reply call(std::string_view command, const nlohmann::json& arguments) {
  return call_text(command, arguments.dump());
}

TmpdirOverride::TmpdirOverride(const std::string& folder) {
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
  return reply.resolved ? nlohmann::json::parse(reply.text) : nlohmann::json();
}

}  // namespace guitest
