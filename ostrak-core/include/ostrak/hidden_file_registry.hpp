// The hidden names that pending files hold in their folders while they are written. Unlike an
// unnamed file, a name outlives the process, so a process that is told to end (its window
// closed, SIGTERM at a logout) removes them first.
#pragma once

#include <expected>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace ostrak {

class HiddenFileRegistry {
 public:
  using Making = std::function<std::expected<void, std::error_code>()>;

  // Runs `make`, which gives the open folder `folder` the entry `name`, and records the name
  // when it succeeds. Both happen under one lock with remove_all, so that no name is missed by
  // it; after remove_all nothing is made (std::errc::operation_canceled).
  std::expected<void, std::error_code> make(int folder, const std::string& name,
                                            const Making& make);

  // Forgets a name that was moved onto its final name or removed. The caller forgets a name
  // before it closes the folder.
  void forget(int folder, const std::string& name) noexcept;

  // Removes every recorded name, and makes none from now on.
  void remove_all() noexcept;

 private:
  std::mutex mutex_;
  std::vector<std::pair<int, std::string>> names_;
  bool closed_ = false;
};

}  // namespace ostrak
