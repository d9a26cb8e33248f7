// Writing a file on a thread of its own while the caller produces the next piece: two
// buffers trade places, so decoding and writing overlap.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "ostrak/bytes.hpp"
#include "ostrak/detail/file_descriptor.hpp"

namespace ostrak::zip {

class BackgroundWriter {
 public:
  static constexpr std::size_t kBufferSize = 512 * 1024;
  // What the thread is called in the system's listings (at most 15 characters).
  static constexpr const char* kThreadName = "entry writer";

  // `file` must outlive the writer.
  explicit BackgroundWriter(detail::FileDescriptor& file);
  // Stops the thread; a piece being written is finished first, nothing further is written.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Starts the thread. Fails when the system cannot start one.
  std::expected<void, std::error_code> start();

  // The buffer to fill next.
  std::span<std::uint8_t> buffer() noexcept { return buffers_[filling_]; }

  // Hands the first `count` bytes of buffer() to the thread once it has written the previous
  // piece. Fails with the error of an earlier write; after one, nothing more is written.
  std::expected<void, std::error_code> submit(std::size_t count);

  // Waits until every piece handed over is written, then stops the thread.
  std::expected<void, std::error_code> finish();

 private:
  void write_pieces();
  void stop() noexcept;

  detail::FileDescriptor& file_;
  Bytes buffers_[2];
  std::size_t filling_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  ByteView piece_;     // handed over and not written yet
  bool busy_ = false;  // piece_ is waiting or being written
  bool stopping_ = false;
  std::error_code failure_;
  std::thread thread_;
};

}  // namespace ostrak::zip
