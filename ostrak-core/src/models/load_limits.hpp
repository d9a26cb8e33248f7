// The bounds of document loading.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ostrak {

// The header scan looks for the end of the JSON only this far into the file...
inline constexpr std::uint64_t kHeaderScanWindow = 204'800;
// ...in reads of at most this many bytes.
inline constexpr std::size_t kHeaderScanReadSize = 8'192;
// The largest file that is read whole when the scan does not find the end.
inline constexpr std::uint64_t kWholeFileLimit = 4'718'592;

}  // namespace ostrak
