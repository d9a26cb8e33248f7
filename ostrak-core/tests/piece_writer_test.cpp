// Writing a file piece by piece, on a thread of its own or on the caller's, with or without
// starting write-back as it goes.
#include "io/piece_writer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "encryptor.hpp"
#include "ostrak/detail/file_descriptor.hpp"

namespace {

namespace fs = std::filesystem;
using ostrak::Bytes;
using ostrak::ByteView;
using ostrak::detail::FileDescriptor;
using ostrak::io::PieceWriter;

constexpr const char* kThreadName = "test writer";

std::size_t writer_threads() {
  return testkit::threads_named(kThreadName);
}

// Where write-back was started, and at which file size.
std::atomic<int> write_back_descriptor{-1};
std::vector<std::uint64_t> sizes_at_write_back;
void record_write_back(int descriptor) {
  write_back_descriptor = descriptor;
  struct stat status {};
  ::fstat(descriptor, &status);
  sizes_at_write_back.push_back(static_cast<std::uint64_t>(status.st_size));
}

struct Way {
  const char* name;
  PieceWriter::Thread thread;
  void (*start_write_back)(int);
};

const Way kWays[] = {
    {"own thread", PieceWriter::Thread::Own, nullptr},
    {"caller's thread", PieceWriter::Thread::Callers, nullptr},
    {"own thread, write-back", PieceWriter::Thread::Own, record_write_back},
    {"caller's thread, write-back", PieceWriter::Thread::Callers, record_write_back},
};

PieceWriter::Setup setup_of(const Way& way) {
  return {
      .thread = way.thread, .thread_name = kThreadName, .start_write_back = way.start_write_back};
}

// Two buffers take turns, each refilled as soon as the writer allows: a piece whose bytes
// were written late, or from the wrong buffer, shows in the file.
TEST(PieceWriter, WritesEveryPieceInOrderEitherWay) {
  constexpr std::size_t kPiece = 3 << 20;
  constexpr int kPieces = 7;  // 21 MiB: two starts of write-back at 8 and 16 MiB and more
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    sizes_at_write_back.clear();
    testkit::ScratchDir dir;
    auto file = FileDescriptor::create_for_writing(dir / "out", 0600);
    ASSERT_TRUE(file.has_value());
    std::string expected;
    {
      Bytes buffers[2] = {Bytes(kPiece), Bytes(kPiece)};  // outlive the writer's thread
      PieceWriter writer(file->native(), setup_of(way));
      ASSERT_TRUE(writer.start().has_value());
      for (int piece = 0; piece < kPieces; ++piece) {
        Bytes& buffer = buffers[piece % 2];
        std::ranges::fill(buffer, static_cast<std::uint8_t>('a' + piece));
        const std::size_t length = kPiece - static_cast<std::size_t>(piece);
        expected.append(length, static_cast<char>('a' + piece));
        ASSERT_TRUE(writer.submit(ByteView(buffer).first(length)).has_value());
      }
      ASSERT_TRUE(writer.finish().has_value());
      EXPECT_EQ(writer_threads(), 0u);
    }
    EXPECT_EQ(testkit::read_file(dir / "out"), expected);
    if (way.start_write_back != nullptr) {
      EXPECT_EQ(write_back_descriptor, file->native());
      // Once per 8 MiB written, after the piece that crossed the mark.
      EXPECT_EQ(sizes_at_write_back, (std::vector<std::uint64_t>{kPiece * 3 - 3, kPiece * 6 - 15}));
    } else {
      EXPECT_TRUE(sizes_at_write_back.empty());
    }
  }
}

// The first failed write is reported, at the latest by finish(), and nothing is written after
// it; no thread outlives the writer, also when it is dropped without finish().
TEST(PieceWriter, ReportsAFailedWriteEitherWay) {
  const std::error_code full(ENOSPC, std::system_category());
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    for (const bool finished : {true, false}) {
      auto device = FileDescriptor::open("/dev/full", O_WRONLY);
      ASSERT_TRUE(device.has_value());
      const Bytes piece(1000, 'x');
      {
        PieceWriter writer(device->native(), setup_of(way));
        ASSERT_TRUE(writer.start().has_value());
        const auto first = writer.submit(piece);
        const auto second = writer.submit(piece);
        // On the caller's thread the first write fails at once; a thread of its own reports
        // it at the next hand-over.
        if (way.thread == PieceWriter::Thread::Callers) {
          ASSERT_FALSE(first.has_value());
          EXPECT_EQ(first.error(), full);
        } else {
          EXPECT_TRUE(first.has_value());
        }
        ASSERT_FALSE(second.has_value());
        EXPECT_EQ(second.error(), full);
        if (finished) {
          const auto done = writer.finish();
          ASSERT_FALSE(done.has_value());
          EXPECT_EQ(done.error(), full);
        }
      }
      EXPECT_EQ(writer_threads(), 0u);
    }
  }
}

}  // namespace
