#include "platform/signal_end.hpp"

#include <signal.h>

#include <cstdlib>

namespace veltrane::platform {

void end_by_signal(int signal_number) noexcept {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  sigset_t only_this;
  sigemptyset(&only_this);
  sigaddset(&only_this, signal_number);
  ::pthread_sigmask(SIG_UNBLOCK, &only_this, nullptr);
  ::raise(signal_number);
  std::_Exit(128 + signal_number);  // a signal whose default is not to end the process
}

}  // namespace veltrane::platform
