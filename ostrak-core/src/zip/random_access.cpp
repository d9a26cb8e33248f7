#include "zip/random_access.hpp"

#include <string>

namespace ostrak::zip {
namespace {

class EndOfFileCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "end of file"; }
  std::string message(int) const override { return "unexpected end of file"; }
};

}  // namespace

std::error_code end_of_file_error() noexcept {
  static const EndOfFileCategory category;
  return {1, category};
}

}  // namespace ostrak::zip
