#include "zip/entry_copy.hpp"

#include "failure.hpp"
#include "io/piece_writer.hpp"
#include "ostrak/detail/file_descriptor.hpp"

namespace ostrak::zip {
namespace {

// The document lies in a temporary folder: no one but its owner may read it.
constexpr mode_t kEntryFilePermissions = 0600;

// Pieces written on the decoding thread stay small enough for the processor's cache; a writer
// thread gets larger ones, as each hand-off costs a wake-up.
constexpr std::size_t kPieceByDecoder = 256 * 1024;
constexpr std::size_t kPieceOnWriterThread = 512 * 1024;

// Fills `buffer` with the entry's next bytes; less than full only where the data has ended.
std::expected<std::size_t, OstrakError> fill(EntryReader& reader, std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const auto got = reader.read(buffer.subspan(filled));
    if (!got) return std::unexpected(got.error());
    if (*got == 0) break;
    filled += *got;
  }
  return filled;
}

}  // namespace

std::expected<void, OstrakError> copy_entry_to_file(EntryReader& reader,
                                                    const std::filesystem::path& target,
                                                    Writing writing) {
  auto file = detail::FileDescriptor::create_for_writing(target, kEntryFilePermissions);
  if (!file) return fail_io(file.error());
  const bool by_decoder = writing == Writing::ByDecoder;
  const std::size_t piece_size = by_decoder ? kPieceByDecoder : kPieceOnWriterThread;
  // A writer thread writes one buffer while the other is filled.
  Bytes buffers[2] = {Bytes(piece_size), by_decoder ? Bytes() : Bytes(piece_size)};
  std::size_t filling = 0;

  // On every early return the writer's thread is stopped before the file is closed.
  io::PieceWriter writer(file->native(), {.thread = by_decoder ? io::PieceWriter::Thread::Callers
                                                               : io::PieceWriter::Thread::Own,
                                          .thread_name = kEntryWriterThreadName});
  if (auto started = writer.start(); !started) return fail_io(started.error());
  while (true) {
    const std::span<std::uint8_t> buffer = buffers[filling];
    const auto filled = fill(reader, buffer);
    if (!filled) return std::unexpected(filled.error());
    if (*filled > 0) {
      if (auto handed = writer.submit(buffer.first(*filled)); !handed) {
        return fail_io(handed.error());
      }
    }
    if (*filled < buffer.size()) break;
    if (!by_decoder) filling ^= 1;
  }
  if (auto written = writer.finish(); !written) return fail_io(written.error());
  if (auto closed = file->close(); !closed) return fail_io(closed.error());
  return {};
}

}  // namespace ostrak::zip
