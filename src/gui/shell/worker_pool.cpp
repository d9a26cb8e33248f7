#include "gui/shell/worker_pool.hpp"

#include <glib.h>

#include <string>

#include "platform/internal_fault.hpp"

namespace veltrane::gui::shell {
namespace {

constexpr int kBlockingThreads = 512;

void run_task(gpointer task, gpointer) {
  const auto* work = static_cast<std::function<void()>*>(task);
  (*work)();
  delete work;
}

GThreadPool* create_pool() {
  GError* error = nullptr;
  GThreadPool* pool =
      g_thread_pool_new(run_task, nullptr,
                        static_cast<int>(g_get_num_processors()) + kBlockingThreads, FALSE, &error);
  if (!pool) platform::end_with_internal_fault(std::string("worker pool: ") + error->message);
  return pool;
}

}  // namespace

void run_in_worker_pool(std::function<void()> task) {
  // Never shut down: a task still running when the window closes is cut off by the exit.
  static GThreadPool* const pool = create_pool();
  // A failure to start one more thread leaves the task queued for the next free worker.
  g_thread_pool_push(pool, new std::function<void()>(std::move(task)), nullptr);
}

}  // namespace veltrane::gui::shell
