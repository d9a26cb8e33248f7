// The one way the core fails a std::expected<T, OstrakError>: with an error kind, or with
// an I/O failure (a system error, or the text of a reader that found the data wrong), which
// from_io_error maps onto its kind.
#pragma once

#include <expected>
#include <string_view>
#include <system_error>

#include "ostrak/error.hpp"

namespace ostrak {

inline std::unexpected<OstrakError> fail(ErrorKind kind) {
  return std::unexpected(OstrakError(kind));
}

inline std::unexpected<OstrakError> fail_io(const std::error_code& error) {
  return std::unexpected(from_io_error(error));
}

inline std::unexpected<OstrakError> fail_io(std::string_view text) {
  return std::unexpected(from_io_error(text));
}

}  // namespace ostrak
