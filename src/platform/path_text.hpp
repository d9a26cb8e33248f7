// Paths as text for the page. A Linux path is any run of bytes without NUL, and the page's
// strings are Unicode text, so a path that is not valid UTF-8 cannot travel as it is. Such a
// path travels with each stray byte written as U+0000 and the byte's two upper-case hex digits
// ("caf\xE9.cry" becomes "caf" U+0000 "E9.cry"). No path holds a NUL, so no path that is valid
// UTF-8 reads as such an escape, and those travel unchanged.
#pragma once

#include <string>
#include <string_view>

namespace veltrane::platform {

// The text that stands for `path` on the page: the path itself when it is valid UTF-8, else
// the path with each byte that begins no well-formed UTF-8 character escaped.
std::string path_to_text(std::string_view path);

// The path that `text` stands for. A NUL that begins no escape of one byte from 80 to FF stays
// as it is: no file has a NUL in its name, so that path names no file.
std::string path_from_text(std::string_view text);

}  // namespace veltrane::platform
