#include "platform/thread_with_stack.hpp"

#include <pthread.h>

namespace veltrane::platform {
namespace {

void* run_work(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

std::expected<void, std::error_code> run_on_thread_with_stack(std::size_t stack_bytes,
                                                              const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes)) {
    return std::unexpected(std::error_code(error, std::system_category()));
  }
  pthread_t thread;
  int error = pthread_attr_setstacksize(&attributes, stack_bytes);
  if (error == 0) {
    error =
        pthread_create(&thread, &attributes, run_work, const_cast<std::function<void()>*>(&work));
  }
  pthread_attr_destroy(&attributes);
  if (error != 0) return std::unexpected(std::error_code(error, std::system_category()));
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace veltrane::platform
