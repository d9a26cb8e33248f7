// The error value of every command-line step: the message the user is shown, and the
// failure beneath it, which is kept but never printed.
#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include "ostrak/base64.hpp"
#include "ostrak/error.hpp"

namespace veltrane::cli {

class CliError {
 public:
  using Cause = std::variant<ostrak::OstrakError, std::error_code, ostrak::Base64Error>;

  // A message alone, with no cause.
  explicit CliError(std::string message) : message_(std::move(message)) {}

  // A fixed context message over a failed step; the step's error is hidden behind it.
  CliError(std::string context, Cause cause)
      : message_(std::move(context)), cause_(std::move(cause)) {}

  const std::string& message() const noexcept { return message_; }
  const std::optional<Cause>& cause() const noexcept { return cause_; }

 private:
  std::string message_;
  std::optional<Cause> cause_;
};

}  // namespace veltrane::cli
