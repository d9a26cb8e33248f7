#include "zip/background_writer.hpp"

#include <pthread.h>

namespace ostrak::zip {

BackgroundWriter::BackgroundWriter(detail::FileDescriptor& file)
    : file_(file), buffers_{Bytes(kBufferSize), Bytes(kBufferSize)} {}

BackgroundWriter::~BackgroundWriter() {
  stop();
}

std::expected<void, std::error_code> BackgroundWriter::start() {
  try {
    thread_ = std::thread(&BackgroundWriter::write_pieces, this);
  } catch (const std::system_error& failure) {
    return std::unexpected(failure.code());
  }
  return {};
}

std::expected<void, std::error_code> BackgroundWriter::submit(std::size_t count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (failure_) return std::unexpected(failure_);
  piece_ = ByteView(buffers_[filling_]).first(count);
  busy_ = true;
  filling_ ^= 1;
  changed_.notify_all();
  return {};
}

std::expected<void, std::error_code> BackgroundWriter::finish() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
  }
  stop();
  if (failure_) return std::unexpected(failure_);
  return {};
}

void BackgroundWriter::write_pieces() {
  pthread_setname_np(pthread_self(), kThreadName);
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    if (stopping_) return;
    const ByteView piece = piece_;
    lock.unlock();
    const auto written = file_.write_all(piece);
    lock.lock();
    if (!written) failure_ = written.error();
    busy_ = false;
    changed_.notify_all();
  }
}

void BackgroundWriter::stop() noexcept {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

}  // namespace ostrak::zip
