#include "ostrak/hidden_file_registry.hpp"

#include <algorithm>

#include "ostrak/detail/posix.hpp"

namespace ostrak {

std::expected<void, std::error_code> HiddenFileRegistry::make(int folder, const std::string& name,
                                                              const Making& make) {
  const std::lock_guard lock(mutex_);
  if (closed_) return std::unexpected(std::make_error_code(std::errc::operation_canceled));
  names_.reserve(names_.size() + 1);  // so that recording the name made cannot fail
  auto made = make();
  if (made) names_.emplace_back(folder, name);
  return made;
}

void HiddenFileRegistry::forget(int folder, const std::string& name) noexcept {
  const std::lock_guard lock(mutex_);
  const auto found = std::ranges::find_if(
      names_, [&](const auto& entry) { return entry.first == folder && entry.second == name; });
  if (found != names_.end()) names_.erase(found);
}

void HiddenFileRegistry::remove_all() noexcept {
  const std::lock_guard lock(mutex_);
  for (const auto& [folder, name] : names_) (void)detail::posix::unlink_at(folder, name.c_str());
  names_.clear();
  closed_ = true;
}

}  // namespace ostrak
