/*
 * Splits lines without copying: a field is a view into the caller's buffer and lasts no longer
 * than it.
 */
#include "threads/os/proc_file.h"

#include <charconv>

namespace kelzi::os {

std::string_view takeField(std::string_view& text, char separator) {
  const size_t end = text.find(separator);
  const std::string_view field = text.substr(0, end);
  // With no separator left, the whole rest was the field and text becomes empty.
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return field;
}

bool leadingNumber(std::string_view text, int64_t& value) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return false;
  const char* first = text.data() + start;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  return error == std::errc() && end != first;
}

}  // namespace kelzi::os
