#include "io/piece_writer.hpp"

#include <pthread.h>

#include "ostrak/detail/posix.hpp"

namespace ostrak::io {

PieceWriter::PieceWriter(int descriptor, const Setup& setup) noexcept
    : descriptor_(descriptor), setup_(setup) {}

PieceWriter::~PieceWriter() {
  stop();
}

std::expected<void, std::error_code> PieceWriter::start() {
  if (setup_.thread == Thread::Callers) return {};
  try {
    thread_ = std::thread(&PieceWriter::write_pieces, this);
  } catch (const std::system_error& failure) {
    return std::unexpected(failure.code());
  }
  return {};
}

std::expected<void, std::error_code> PieceWriter::submit(ByteView piece) {
  if (setup_.thread == Thread::Callers) {
    if (failure_) return std::unexpected(failure_);
    auto written = write(piece);
    if (!written) failure_ = written.error();
    return written;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (failure_) return std::unexpected(failure_);
  piece_ = piece;
  busy_ = true;
  changed_.notify_all();
  return {};
}

std::expected<void, std::error_code> PieceWriter::finish() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
  }
  stop();
  if (failure_) return std::unexpected(failure_);
  return {};
}

std::expected<void, std::error_code> PieceWriter::write(ByteView piece) {
  if (auto written = detail::posix::write_all(descriptor_, piece); !written) return written;
  written_ += piece.size();
  if (setup_.start_write_back != nullptr && written_ - written_at_last_start_ >= kWriteBackStep) {
    setup_.start_write_back(descriptor_);
    written_at_last_start_ = written_;
  }
  return {};
}

void PieceWriter::write_pieces() {
  pthread_setname_np(pthread_self(), setup_.thread_name);
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    if (stopping_) return;
    const ByteView piece = piece_;
    lock.unlock();
    const auto written = write(piece);
    lock.lock();
    if (!written) failure_ = written.error();
    busy_ = false;
    changed_.notify_all();
  }
}

void PieceWriter::stop() noexcept {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

}  // namespace ostrak::io
