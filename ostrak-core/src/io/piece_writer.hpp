// Writing a file piece by piece, either on a thread of its own while the caller makes the next
// piece, or on the caller's thread where making a piece is quicker than the hand-off. It can
// also start the system's write-back as it goes, so that a final flush finds little left.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <mutex>
#include <system_error>
#include <thread>

#include "ostrak/bytes.hpp"

namespace ostrak::io {

class PieceWriter {
 public:
  enum class Thread { Own, Callers };
  struct Setup {
    Thread thread = Thread::Own;
    // What the own thread is called in the system's listings (at most 15 characters).
    const char* thread_name = "file writer";
    // Called every kWriteBackStep bytes to start writing the file's new pages to disk, so
    // that a final flush finds little left (detail::posix::start_write_back). None for a file
    // that will not be flushed: it need not reach the disk.
    void (*start_write_back)(int descriptor) = nullptr;
  };
  // How much is written between two starts of write-back.
  static constexpr std::uint64_t kWriteBackStep = 8 << 20;

  // Writes to `descriptor`, which stays the caller's and must outlive the writer.
  PieceWriter(int descriptor, const Setup& setup) noexcept;
  // Stops the thread; a piece being written is finished first, nothing further is written.
  ~PieceWriter();
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  // Starts the own thread, if the writer has one. Fails when the system cannot start it.
  std::expected<void, std::error_code> start();

  // Hands `piece` over once the previous piece is written; on the caller's thread, writes it.
  // The piece's bytes must stay as they are until the next submit() or finish() returns.
  // Fails with the error of an earlier write; after one, nothing more is written.
  std::expected<void, std::error_code> submit(ByteView piece);

  // Waits until every piece handed over is written, then stops the thread.
  std::expected<void, std::error_code> finish();

 private:
  void write_pieces();
  // Writes one piece and, every kWriteBackStep bytes, starts write-back.
  std::expected<void, std::error_code> write(ByteView piece);
  void stop() noexcept;

  int descriptor_;
  Setup setup_;
  std::uint64_t written_ = 0;
  std::uint64_t written_at_last_start_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  ByteView piece_;     // handed over and not written yet
  bool busy_ = false;  // piece_ is waiting or being written
  bool stopping_ = false;
  std::error_code failure_;
  std::thread thread_;
};

}  // namespace ostrak::io
