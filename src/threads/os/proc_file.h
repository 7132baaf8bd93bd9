// Reading the kernel's small text files (/proc, control groups) without
// allocating: a line at a time through a fixed buffer, and the fields and
// numbers of a line.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kelzi::os {

// Calls line(text) for every line of a file; a line too long for the buffer
// is skipped (the kernel's lines here are far shorter). False when the file
// cannot be opened.
template <typename Line>
bool forEachLine(const char* path, Line&& line) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  size_t held = 0;
  bool skipping = false;
  for (;;) {
    const ssize_t n = ::read(fd, buffer + held, sizeof buffer - held);
    if (n <= 0) {
      if (held != 0 && !skipping) line(std::string_view(buffer, held));
      break;
    }
    held += static_cast<size_t>(n);
    size_t start = 0;
    for (size_t i = 0; i < held; ++i) {
      if (buffer[i] != '\n') continue;
      if (!skipping) line(std::string_view(buffer + start, i - start));
      skipping = false;
      start = i + 1;
    }
    std::memmove(buffer, buffer + start, held - start);
    held -= start;
    if (held == sizeof buffer) {
      skipping = true;
      held = 0;
    }
  }
  ::close(fd);
  return true;
}

// The first line of a small file (empty when it cannot be read).
struct FirstLine {
  char text[256] = {};
  std::string_view view;
  explicit FirstLine(const char* path) {
    forEachLine(path, [this](std::string_view line) {
      if (view.data() != nullptr) return;
      const size_t n = std::min(line.size(), sizeof text);
      std::memcpy(text, line.data(), n);
      view = std::string_view(text, n);
    });
  }
};

// The next field of `text` up to `separator`, taken off its front.
std::string_view takeField(std::string_view& text, char separator);
// A signed decimal at the start of `text` (after blanks); false when none.
bool leadingNumber(std::string_view text, int64_t& value);

}  // namespace kelzi::os
