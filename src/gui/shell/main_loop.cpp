/*
 * Boxes the work in a heap std::function for the default main context; run_once calls it once and
 * destroy_work frees it afterwards.
 */
#include "gui/shell/main_loop.hpp"

#include <glib.h>

namespace veltrane::gui::shell {
namespace {

gboolean run_once(gpointer work) {
  (*static_cast<std::function<void()>*>(work))();
  return G_SOURCE_REMOVE;
}

void destroy_work(gpointer work) {
  delete static_cast<std::function<void()>*>(work);
}

}  // namespace

void run_on_main_loop(std::function<void()> work) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once,
                             new std::function<void()>(std::move(work)), destroy_work);
}

}  // namespace veltrane::gui::shell
